// The area under the post header's body: the reward button with the rewarding members, or the
// purchase cover of a paid post. It decides the header's height.
#include "postpage/public/KRPostView.h"

#include "posts/public/PostCellMetrics.h"
#include "uikit/text/LabelSize.h"
#include "uikit/text/LetterSize.h"

#include "core/app/CommunityCurrency.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"

#include "base/Utf16.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "kits/ImageCache.h"

#include <algorithm>
#include <cstdio>

namespace {

// Six to a row makes three rows at most. addUserIconBtn and layoutRewardArea both stop at this
// number, while the count text uses the whole list.
constexpr size_t kMaxRewarders = 18;
constexpr size_t kRewardersPerRow = 6;
constexpr double kRewarderSize = 32;
// The pitch leaves 8 between two heads 32 wide. The row width below is written out, not derived,
// so a new size, pitch or row length means working it out again: 5 * 40 + 32 = 232.
constexpr double kRewarderPitch = 40;
// Six heads 40 apart, the last one 32 wide.
constexpr double kRewarderRowWidth = 232;
// The button's height in both of its shapes, and its least width. Half of it is the corner radius.
constexpr double kPrizeBtnSize = 55;
constexpr double kPrizeTitleSize = 14;
// Room on each side of a word wider than the round button.
constexpr double kPrizeTitleMargin = 6;
constexpr double kBuyBtnSize = 68;
constexpr double kCoverHeight = 60;
constexpr double kCoverLineHeight = 22;
// How far each line's middle lies from the cover's. In a cover 60 high the middles are at 21 and
// 39, so the frames run from 10 to 32 and from 28 to 50 and overlap by 4.
constexpr double kCoverLineOffset = 9;

// A translated pattern with its "%ld"s filled in order (every table keeps its key's specifiers).
std::string format(std::string pattern, std::initializer_list<long> numbers)
{
    // The search goes on behind the digits just written, so each number takes the next specifier.
    // With 120 and 3, "%ld字, %ld图," becomes "120字, 3图,". Numbers left over when the specifiers run
    // out are dropped.
    size_t at = 0;
    for (long n : numbers) {
        at = pattern.find("%ld", at);
        if (at == std::string::npos)
            break;
        const std::string digits = std::to_string(n);
        pattern.replace(at, 3, digits);
        at += digits.size();
    }
    return pattern;
}

ui::Label& styleCoverLine(ui::Label& label)
{
    label.setTextAlignment(gfx::TextAlignment::Center);
    label.setFont(gfx::Font::systemFont(12));
    label.setTextColor(ui::Color::rgb(120, 120, 120));
    return label;
}

// The cover's two lines about its middle; lines that need more height for their letters (Tibetan's)
// take it and stack apart instead.
void placeCoverLines(ui::Label& upper, ui::Label& lower, double width)
{
    // Both frames start again from the plain line height on each call, so a height grown for an
    // earlier text is not carried over.
    const double middle = kCoverHeight / 2;
    upper.setFrame({0, middle - kCoverLineOffset - kCoverLineHeight / 2, width, kCoverLineHeight});
    lower.setFrame({0, middle + kCoverLineOffset - kCoverLineHeight / 2, width, kCoverLineHeight});
    LabelSize::growToShowLetters(upper);
    LabelSize::growToShowLetters(lower);
    const double upperHeight = upper.frame().height(), lowerHeight = lower.frame().height();
    // An exact comparison will do, because the heights were set from this same constant and differ
    // only if a label was grown.
    if (upperHeight == kCoverLineHeight && lowerHeight == kCoverLineHeight)
        return;
    // The pair is centred as one block. Heights of 26 and 22 make 48, so the upper line runs from
    // 6 to 32 and the lower from 32 to 54. A pair higher than the cover stands out equally at top
    // and bottom.
    const double top = middle - (upperHeight + lowerHeight) / 2;
    upper.setFrame({0, top, width, upperHeight});
    lower.setFrame({0, top + upperHeight, width, lowerHeight});
}

// The app-wide switch, asked afresh on each call. It is not header_.openTradingAuth, which
// layoutRewardArea tests for paid posts.
bool tradingSwitchedOn()
{
    return KRAppSetting::standardSetting()->isOpenPostTradingAuth();
}

// A round picture (the reward and review buttons' backgrounds) at the button's height, its two halves
// kept whole and the seam between them stretched: widened for a longer word it reads as a pill, where
// the whole picture stretched was an oval.
gfx::Image asPill(const gfx::Image& round)
{
    // A picture that is already stretchable comes back as it is, so a second call does not scale
    // it or set its caps again.
    if (round.isNull() || round.isStretchable())
        return round;
    // The scale makes the picture as high as the button: 110 pixels get a scale of 2 and measure
    // 55 points.
    const gfx::Image fitted = round.withScale(round.pixelHeight() / kPrizeBtnSize);
    // A fitted width of 55 gives caps of 27 and leaves one point between them to stretch. The
    // lower bound keeps the caps from turning negative on a picture narrower than a point.
    const double half = std::max(0.0, fitted.size().width / 2 - 0.5);
    return fitted.stretchable({0, half, 0, half});
}

} // namespace

// Makes the views that the other methods here use without a null check, so it has to run before
// them. Frames, apart from the cover's size, are left to layoutRewardArea and setupBuyView.
void KRPostView::initRewardUI()
{
    const double sw = PostCellMetrics::screenWidth();
    // The buttons belong to this view and own their handlers. A strong pointer in a handler would
    // close a cycle and keep the view alive for good.
    const std::weak_ptr<KRPostView> weakSelf = sharedAs<KRPostView>();

    prizeBtn_ = ui::Button::make();
    prizeBtn_->titleLabel()->setFont(gfx::Font::systemFont(kPrizeTitleSize));
    prizeBtn_->titleLabel()->centresLetters = true;
    prizeBtn_->setBackgroundImage(bundleImage(wire("打赏按钮.png")));
    prizeBtn_->setTitle(QLLocalizable::localizedString("打赏"));
    prizeBtn_->addTarget(ui::TouchUpInside, [weakSelf](ui::Control&) {
        if (auto self = weakSelf.lock())
            self->prizeBtnClick();
    });
    addSubview(prizeBtn_);
    prizeUserLabel_ = std::make_shared<ui::Label>();
    // Stands until addUserIconBtn puts the number of rewarding members in its place.
    prizeUserLabel_->setText(QLLocalizable::localizedString("觉得我说得好，请随意打赏。"));
    prizeUserLabel_->setTextAlignment(gfx::TextAlignment::Center);
    prizeUserLabel_->setFont(gfx::Font::systemFont(12));
    prizeUserLabel_->setTextColor(ui::Color::rgb(170, 170, 170));
    addSubview(prizeUserLabel_);
    bottomLine_ = std::make_shared<ui::ImageView>();
    bottomLine_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    addSubview(bottomLine_);

    buyView_ = std::make_shared<ui::View>();
    addSubview(buyView_);
    // Leaves 15 on either side once setupBuyView has centred the cover. That method keeps this
    // width and moves only the cover's position.
    const double coverWidth = sw - 30;
    coverView_ = std::make_shared<ui::View>(ui::Rect{0, 0, coverWidth, kCoverHeight});
    auto coverImage = std::make_shared<ui::ImageView>(bundleImage("3.0_photo.png"));
    coverImage->setFrame({0, 0, coverWidth, kCoverHeight});
    coverView_->addSubview(coverImage);
    coverLabel1_ = std::make_shared<ui::Label>();
    styleCoverLine(*coverLabel1_);
    coverView_->addSubview(coverLabel1_);
    coverLabel2_ = std::make_shared<ui::Label>();
    styleCoverLine(*coverLabel2_);
    const std::string promptText = localized("您需要 购买 才能查看");
    // Grey goes over the whole prompt first, and the green of one word is laid over it afterwards.
    gfx::AttributedString prompt(promptText);
    prompt.addFont(gfx::Font::systemFont(12), {0, prompt.length()});
    prompt.addForegroundColor(ui::Color::rgb(120, 120, 120), {0, prompt.length()});
    // The word "buy" in green, wherever the language puts it.
    const std::string buyWord = localized("购买");
    // The search counts UTF-8 bytes but the string's ranges count UTF-16 units, so both numbers
    // are converted. In the Chinese prompt the word starts at byte 10, which is unit 4. A
    // translation without the word stays grey throughout.
    if (const size_t at = promptText.find(buyWord); at != std::string::npos)
        prompt.addForegroundColor(ui::Color::rgb(60, 190, 36),
            {base::utf16OffsetForUtf8(promptText, at), base::utf16Length(buyWord)});
    gfx::ParagraphStyle centred;
    centred.alignment = gfx::TextAlignment::Center;
    prompt.addParagraphStyle(centred, {0, prompt.length()});
    coverLabel2_->setAttributedText(prompt);
    coverView_->addSubview(coverLabel2_);
    buyView_->addSubview(coverView_);

    buyPostBtn_ = ui::Button::make();
    buyPostBtn_->setBackgroundImage(bundleImage("3.0_purchase.png"));
    buyPostBtn_->titleLabel()->setFont(gfx::Font::systemFont(17));
    buyPostBtn_->setTitle(QLLocalizable::localizedString("购买"));
    // The cast holds because this handler is attached to a ui::Button and to nothing else.
    buyPostBtn_->addTarget(ui::TouchUpInside, [weakSelf](ui::Control& control) {
        if (auto self = weakSelf.lock())
            self->buyPostBtnClick(static_cast<ui::Button&>(control));
    });
    buyView_->addSubview(buyPostBtn_);
    buyCountLabel_ = std::make_shared<ui::Label>();
    buyCountLabel_->setTextColor(ui::Color::rgb(170, 170, 170));
    buyCountLabel_->setFont(gfx::Font::systemFont(sw > 400 ? 13 : 12));
    buyCountLabel_->setTextAlignment(gfx::TextAlignment::Center);
    buyView_->addSubview(buyCountLabel_);
}

// Writes the price line and the cover's first line from the post. With a buyPostViewFlag other
// than 1 or 2 the price line keeps its text, while the cover's line is written in any case.
void KRPostView::updateBuyTexts()
{
    // header_.post must be set before this call, as it is used unchecked.
    const Post& p = *header_.post;
    const long buyers = p.buyCount;
    // Five buyers give "  5人购买", and none give an empty string, so the price then stands without a
    // count.
    const std::string bought = buyers < 1 ? std::string() : format(localized("  %ld人购买"), {buyers});
    if (header_.buyPostViewFlag == 2)
        buyCountLabel_->setText("¥" + p.buyPrice.text() + (buyers < 1 ? " " : bought));
    else if (header_.buyPostViewFlag == 1)
        buyCountLabel_->setText(p.buyPriceInPoints() + CommunityCurrency::getCurrencyInfo() + bought);

    const long words = p.contentTextCount;
    const long pictures = p.contentImageCount;
    const long files = p.fileCount;
    std::string hidden;
    // The numbers are filled from left to right, so a translation has to keep the order of words,
    // pictures, files.
    if (pictures > 0 && files > 0)
        hidden = format(localized("此处隐藏%ld字, %ld图, %ld文件"), {words, pictures, files});
    else if (pictures > 0)
        hidden = format(localized("此处隐藏%ld字, %ld图,"), {words, pictures});
    else if (files > 0)
        hidden = format(localized("此处隐藏%ld字, %ld文件"), {words, files});
    else
        hidden = format(localized("此处隐藏%ld字,"), {words});
    coverLabel1_->setText(hidden);
}

// Rebuilds the rewarding members' buttons from rewarders_ and writes their number. Under post
// trading it returns before touching either.
void KRPostView::addUserIconBtn()
{
    if (tradingSwitchedOn())
        return;
    // The buttons have to leave the view before the list is cleared, or the old ones would stay on
    // screen beneath the new.
    for (const auto& button : prizeListArrM_)
        button->removeFromSuperview();
    prizeListArrM_.clear();
    const std::weak_ptr<KRPostView> weakSelf = sharedAs<KRPostView>();
    for (size_t i = 0; i < std::min(rewarders_.list.size(), kMaxRewarders); ++i) {
        auto button = prizeUserBtn::make();
        button->addTarget(ui::TouchUpInside, [weakSelf](ui::Control& control) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            // The uid is read from the tapped button, so the handler depends neither on an index
            // nor on the list as it was.
            if (auto owner = self->delegate_.lock())
                owner->postViewClickedPrizeUserIcon(*self, static_cast<prizeUserBtn&>(control).uid());
        });
        prizeListArrM_.push_back(button);
        addSubview(button);
        // An empty entry still gets a button, without uid or picture, so the later heads keep
        // their places in the grid.
        if (const auto& rewarder = rewarders_.list[i]) {
            button->setUid(rewarder->uid);
            kits::setBackgroundImage(*button, ApiUrl::getImageUrlStrFromID(rewarder->userImageId, 60),
                ui::StateNormal, bundleImage("nm.png"));
        }
    }
    prizeUserLabel_->accessibilityIdentifier.clear();
    // The number is that of the whole list: 25 members show 18 heads and "25人打赏".
    prizeUserLabel_->setText(
        std::to_string(rewarders_.list.size()) + QLLocalizable::localizedString("人打赏"));
    // The new buttons have no frames until layoutRewardArea places them.
    setNeedsLayout();
}

// Places the purchase area under the body, so contentTextView_ must already have its final frame.
// bottomLine_ then marks where the area ends, which layoutRewardArea reads as the header's height.
void KRPostView::setupBuyView()
{
    const double sw = PostCellMetrics::screenWidth();
    // Shifts the button and the area's end together. Before the purchase the area is 170 high with
    // the button at 85, below the cover; after it the cover is gone, the area is 90 high and the
    // button sits at 5.
    double d = 30;
    if (header_.haveBuyPost)
        d = -50;
    coverView_->setHidden(header_.haveBuyPost);
    buyView_->setHidden(false);
    buyView_->setFrame({0, contentTextView_->frame().maxY() + 20, sw, d + 140});
    const ui::Rect cover = coverView_->frame();
    coverView_->setFrame({sw / 2 - cover.width() / 2, 0, cover.width(), cover.height()});
    placeCoverLines(*coverLabel1_, *coverLabel2_, cover.width());
    buyPostBtn_->setFrame({sw / 2 - kBuyBtnSize / 2, d + 55, kBuyBtnSize, kBuyBtnSize});
    const ui::Rect area = buyView_->frame();
    buyCountLabel_->setFrame(
        {area.midX() - area.width() / 2, buyPostBtn_->frame().maxY() + 15, area.width(), 12});
    LabelSize::growToShowLetters(*buyCountLabel_);
    // The count starts 15 under the button, at 168 in an area 170 high, so it reaches past the
    // area's end. The 30 added here make room for it.
    bottomLine_->setFrame({0, area.maxY() + 30, sw, 0.5});
    prizeBtn_->setFrame({});
    prizeUserLabel_->setFrame({});
    buyPostBtn_->setBackgroundImage(
        bundleImage(header_.haveBuyPost ? "3.0_Purchased.png" : "3.0_purchase.png"));
    // A bought post keeps the button as a sign, but it takes no more taps.
    buyPostBtn_->setUserInteractionEnabled(!header_.haveBuyPost);
}

// Places one of the two areas and sets the header's height from it. bodyBottom counts only for a
// post without a price; the purchase branch measures from contentTextView_ itself.
void KRPostView::layoutRewardArea(double bodyBottom)
{
    const double w = bounds().width();
    const double sw = PostCellMetrics::screenWidth();
    const bool unpaidUnderTrading = tradingSwitchedOn() && header_.buyPostViewFlag == 0;
    double height = 0;
    if (header_.buyPostViewFlag == 1 || header_.buyPostViewFlag == 2) {
        // A paid post has no reward button. Hidden, not only shrunk: a button without a size still
        // draws its title, at the header's top edge under the bar.
        prizeBtn_->setHidden(true);
        prizeUserLabel_->setHidden(true);
        if (header_.openTradingAuth) {
            // The casts give the braced list a single element type, which the loop needs to deduce
            // it.
            for (ui::View* view : {static_cast<ui::View*>(prizeBtn_.get()),
                     static_cast<ui::View*>(prizeUserLabel_.get()), static_cast<ui::View*>(buyPostBtn_.get()),
                     static_cast<ui::View*>(buyCountLabel_.get()), coverView_.get()})
                view->setFrame({});
            bottomLine_->setFrame({0, contentTextView_->frame().maxY() + 20, sw, 0.5});
        } else {
            setupBuyView();
        }
        height = bottomLine_->frame().maxY();
    } else {
        buyView_->setHidden(true);
        coverView_->setHidden(true);
        // An earlier layout, for a paid post or under post trading, may have hidden the button.
        prizeBtn_->setHidden(false);
        // Under post trading an unpaid post has no reward button: the header closes up under the body.
        const double y0 = bodyBottom + 20 - (unpaidUnderTrading ? 110 : 0);
        // The font is set before the width is measured, since the width follows from the letters.
        // The label is then hung under the button, so both move with y.
        const auto placePrize = [&](double y) {
            // By the word shown now (the review changes it): Tibetan letters at the Chinese size stood
            // half as tall as the Chinese word's.
            prizeBtn_->titleLabel()->setFont(
                gfx::Font::systemFont(LetterSize::tibetanMatching(prizeBtn_->currentTitle(), kPrizeTitleSize,
                    wire("审核"), kPrizeTitleSize, kPrizeTitleSize * 2)));
            // Round, or wider for a longer word (the review's state in English).
            const double width = LabelSize::buttonWidth(*prizeBtn_, kPrizeBtnSize, kPrizeTitleMargin);
            prizeBtn_->setFrame({(w - width) / 2, y, width, kPrizeBtnSize});
            prizeBtn_->setCornerRadius(kPrizeBtnSize / 2);
            // Once per picture: a review or reward that sets a new one is made a pill here.
            if (const gfx::Image shown = prizeBtn_->backgroundImageForState(ui::StateNormal);
                !shown.isStretchable())
                prizeBtn_->setBackgroundImage(asPill(shown));
            prizeUserLabel_->setFrame({0, prizeBtn_->frame().maxY() + 5, w, 28});
        };
        // Without heads the header ends 139 below the body: 20 + 21 + 55 + 5 + 28 + 10. The 110
        // taken off under post trading leaves 29.
        placePrize(y0 + 21);
        if (prizeListArrM_.empty()) {
            // Under a music post's player too: over its controls it would cover the play button.
            height = prizeUserLabel_->frame().maxY() + 10;
            bottomLine_->setFrame({0, height, w, 0.5});
        } else {
            const double left = (w - kRewarderRowWidth) / 2;
            const double top = prizeUserLabel_->frame().maxY() + 5;
            for (size_t i = 0; i < prizeListArrM_.size() && i < kMaxRewarders; ++i) {
                auto& button = *prizeListArrM_[i];
                // Head 7 falls in column 1 of row 1, 40 to the right of the first head and 40
                // below it.
                const double column = static_cast<double>(i % kRewardersPerRow);
                const double row = static_cast<double>(i / kRewardersPerRow);
                button.setFrame({left + kRewarderPitch * column, top + kRewarderPitch * row, kRewarderSize,
                    kRewarderSize});
                button.setCornerRadius(kRewarderSize / 2);
                button.setClipsToBounds(true);
                // Moved along with each head, so after the loop it lies 10 under the last one.
                bottomLine_->setFrame({0, button.frame().maxY() + 10, w, 0.5});
            }
            height = bottomLine_->frame().maxY();
        }
    }

    // The line is not shown in either area. Its frame has served as the measure of the height.
    bottomLine_->setHidden(true);
    if (unpaidUnderTrading) {
        // Emptied only now, because the height above was worked out from these frames.
        prizeBtn_->setFrame({});
        prizeBtn_->setHidden(true);
        prizeUserLabel_->setFrame({});
        prizeUserLabel_->setHidden(true);
        buyCountLabel_->setFrame({});
    }
    const ui::Rect f = frame();
    // A layout that arrives at the same height leaves the frame alone.
    if (f.height() != height)
        setFrame({f.x(), f.y(), f.width(), height});
}

void KRPostView::prizeBtnClick()
{
    // Without an owner or a post the tap does nothing. A missing name goes out as an empty string.
    auto owner = delegate_.lock();
    if (owner && header_.post)
        owner->postViewClickedPrizeBtn(*this, header_.post->userName.value_or(""),
            static_cast<int32_t>(header_.post->userImageId), header_.post->uid);
}

void KRPostView::buyPostBtnClick(ui::Button& button)
{
    // Passes the tap on and changes nothing here. The bought look comes later, from
    // header_.haveBuyPost in setupBuyView.
    if (auto owner = delegate_.lock())
        owner->postViewClickedBuyBtn(*this, button);
}
