/*
 * Shows a post as a circle channel row and tells a list how high that row will be. The static
 * height methods and the labels share the same fonts, title and preview text, so a change to one
 * side must be made to the other. setPost reads the channel flags, fills the views and decides
 * which of price, count and time show; layoutSubviews then places them from the top down, with
 * badges and counts measured from the bottom. The head's right side is placed twice, since name
 * and tags must keep clear of it while its final height depends on the title below them.
 */
#include "posts/public/HNPCircleContentCell.h"

#include "posts/public/PostCellMetrics.h"
#include "posts/rows/PostRowParts.h"
#include "richtext/core/Extention.h"
#include "uikit/controls/BadgeStyle.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/util/KRNumberUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"

#include "base/JsonValue.h"
#include "base/Log.h"
#include "base/Text.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The lines of a text-only row's preview.
constexpr int kPreviewLines = 2;

// Labels and height measurements both take their fonts from here, so they grow together: a title
// is 16 points on a 375 wide screen and 17 on a 414 wide one. At exactly 400 the smaller size
// still applies.
gfx::Font circleFont(double size)
{
    // One point larger on wide screens.
    return gfx::Font::systemFont(PostCellMetrics::screenWidth() > 400 ? size + 1 : size);
}

// The preview as shown and measured: the text before its first picture, trimmed.
std::string circlePreview(const std::optional<std::string>& text)
{
    // A missing text counts as an empty one, and so does a text that begins with a picture. "Hello
    // [img:5] bye" gives "Hello".
    if (!text)
        return {};
    std::string_view view = *text;
    if (size_t picture = view.find("[img:"); picture != std::string_view::npos)
        view = view.substr(0, picture);
    // Cut once to what the preview's two lines could show: the row's height and its label lay out
    // the same head, and a huge text is never built into attributed text whole.
    return gfx::shownForLines(base::trim(view), kPreviewLines);
}

// The width of one of the three pictures: a third of the screen less the margins.
double circlePictureWidth()
{
    // On a 375 wide screen this is (375 - 26) * 0.3333, about 116.3 points. The row height and the
    // layout both use it, so the pictures fit the height the list was given.
    return (PostCellMetrics::screenWidth() - 24 - 2) * 0.3333;
}

} // namespace

HNPCircleContentCell::HNPCircleContentCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    initSubviews();
    // The action holds a plain `this`: tags_ is a member of this cell, so the stored action does
    // not outlive it, and a shared pointer here would make the cell keep itself alive.
    tags_.setTapAction([this](long number, const std::string& title) { opproveBtnClick(number, title); });
}

void HNPCircleContentCell::initSubviews()
{
    auto content = contentView();
    const gfx::Color grey = gfx::Color::rgb(170, 170, 170);

    headBtn_ = ui::Button::make();
    headBtn_->setCornerRadius(11);
    headBtn_->setClipsToBounds(true);
    headBtn_->setBorderColor(gfx::Color::rgb(200, 200, 200));
    headBtn_->setBorderWidth(0.5);
    content->addSubview(headBtn_);

    nameLab_ = std::make_shared<ui::Label>();
    nameLab_->accessibilityIdentifier = "member-name";
    nameLab_->setTextColor(gfx::Color::rgb(114, 113, 113));
    nameLab_->setFont(circleFont(14));
    content->addSubview(nameLab_);
    gradeLabel_ = std::make_shared<TRMGradeLabel>();
    content->addSubview(gradeLabel_);
    authorLabel_ = std::make_shared<TRMAuthorityLabel>();
    content->addSubview(authorLabel_);

    postTitleLab_ = std::make_shared<ui::Label>();
    postTitleLab_->accessibilityIdentifier = "circle-row-title";
    postTitleLab_->setTextColor(gfx::Color::rgb(50, 50, 50));
    postTitleLab_->setFont(circleFont(16));
    postTitleLab_->setNumberOfLines(0);
    // As much as the row's height measures of a huge title.
    postTitleLab_->setCharacterLimit(gfx::kShownCharacters);
    content->addSubview(postTitleLab_);
    postContentLabel_ = std::make_shared<ui::Label>();
    postContentLabel_->setTextColor(gfx::Color::rgb(120, 120, 120));
    postContentLabel_->setFont(circleFont(14));
    postContentLabel_->setNumberOfLines(kPreviewLines);
    postContentLabel_->accessibilityIdentifier = "circle-row-preview";
    content->addSubview(postContentLabel_);

    setTopBtn_ = uikit::makeBadge(
        QLLocalizable::localizedString("置顶"), 8.5, gfx::Color::rgb(255, 81, 38), wire("置顶.png"));
    eliteBtn_ = uikit::makeBadge(
        QLLocalizable::localizedString("精华"), 8.5, gfx::Color::rgb(243, 152, 0), wire("精华.png"));
    content->addSubview(setTopBtn_);
    content->addSubview(eliteBtn_);

    auto count = [&] {
        auto button = PostRowParts::makeCountButton();
        button->titleLabel()->setFont(circleFont(10));
        content->addSubview(button);
        return button;
    };
    praiseBtn_ = count();
    replyBtn_ = count();

    auto small = [&](const gfx::Color& colour) {
        auto label = std::make_shared<ui::Label>();
        label->setTextColor(colour);
        label->setFont(circleFont(10));
        label->setTextAlignment(gfx::TextAlignment::Right);
        label->setNumberOfLines(1);
        content->addSubview(label);
        return label;
    };
    buyPriceLabel_ = small(gfx::Color::rgb(30, 190, 240));
    buyCountLabel_ = small(grey);
    buyPriceImageV_ = std::make_shared<ui::ImageView>(PostRowParts::image(wire("我的积分-112.png")));
    content->addSubview(buyPriceImageV_);
    timeLabel_ = small(grey);

    // Calling imgs() makes the buttons, so their border and clipping are set once here. They join
    // the cell later, when a layout finds pictures in the post.
    for (const auto& picture : imgs()) {
        picture->setBorderWidth(0.5);
        picture->setBorderColor(gfx::Color::rgb(200, 200, 200));
        picture->setClipsToBounds(true);
    }
}

const std::array<std::shared_ptr<ui::Button>, PostPictureRow::kMaxPictures>& HNPCircleContentCell::imgs()
{
    return pictures_.imgs();
}

// The channel flags must be set before this call, since they choose both the visible labels and
// the preview's source. A null post is stored but leaves the former texts standing; the layout
// then gives the title no height and shows no pictures.
void HNPCircleContentCell::setPost(const std::shared_ptr<Post>& post)
{
    post_ = post;
    if (!post)
        return;
    const bool money = buyMoneyPostChannel_;
    const bool points = buyGiftPostChannel_;
    tradingOn_ = KRAppSetting::standardSetting()->isOpenPostTradingAuth();
    // Each of the three branches sets the visibility of price, count, points image and time, so a
    // reused row keeps nothing from its former post.
    if (money) {
        buyPriceLabel_->setHidden(false);
        buyCountLabel_->setHidden(false);
        buyPriceImageV_->setHidden(true);
        timeLabel_->setHidden(true);
        // With trading on, a money row shows its time in place of the price. The labels leave the
        // cell, and priceLabelsRemoved_ tells the later layout steps to leave them out as well.
        if (tradingOn_) {
            buyPriceLabel_->removeFromSuperview();
            buyCountLabel_->removeFromSuperview();
            priceLabelsRemoved_ = true;
            timeLabel_->setHidden(false);
        }
    } else if (points) {
        buyPriceLabel_->setHidden(false);
        buyCountLabel_->setHidden(false);
        buyPriceImageV_->setHidden(false);
        timeLabel_->setHidden(true);
    } else {
        buyPriceLabel_->setHidden(true);
        buyCountLabel_->setHidden(true);
        buyPriceImageV_->setHidden(true);
        timeLabel_->setHidden(false);
    }

    // The flag names one badge only, top before elite; the service's word decides, the badge shows
    // the member's language.
    const std::string flagText = Post::NSStringByPostFlag(post->flag);
    setTopBtn_->setHidden(flagText != wire("置顶"));
    eliteBtn_->setHidden(flagText != wire("精华"));

    timeLabel_->setText(post->createTime);
    // The whole picture fills the head: an image would show at its pixel size, cut to its middle.
    kits::setBackgroundImage(*headBtn_, ApiUrl::getImageUrlStrFromID(post->userImageId, 44), ui::StateNormal,
        PostRowParts::image("nm.png"));
    nameLab_->setText(PostRowParts::authorName(*post));
    postTitleLab_->setText(PostCellMetrics::trimmedTitle(*post));
    postContentLabel_->setAttributedText(
        Extention::stringWithText(circlePreview(money || points ? post->content_simple : post->content),
            postContentLabel_->font(), postContentLabel_->textColor()));

    // The counts' titles are set before the layout because their widths are taken from the titles
    // there.
    praiseBtn_->setTitle(
        KRNumberUtil::shortStringByInteger(post->zan) + QLLocalizable::localizedString("赞"));
    replyBtn_->setTitle(
        KRNumberUtil::shortStringByInteger(post->replyNum) + QLLocalizable::localizedString("评论"));
    postTitleColorByLocked(post->isLocked);
    gradeLabel_->setGrade(post->grade);
    authorLabel_->setAuthority(post->pmValue());

    // "12人购买", "12 bought": the language's own phrase for how many bought it.
    buyCountLabel_->setText(base::trim(base::replaceAll(
        QLLocalizable::localizedString("  %ld人购买"), "%ld", std::to_string(post->buyCount))));
    // Runs after the branches above and so has the last word on the count: a post nobody bought
    // shows none, even in a paid channel.
    buyCountLabel_->setHidden(post->buyCount < 1);
    if (points)
        buyPriceLabel_->setText(post->buyPriceInPoints());
    else if (money)
        buyPriceLabel_->setText("¥ " + post->buyPrice.text());
    setNeedsLayout();
}

// Measures the trimmed title setPost shows, in the label's font and at the label's width of the
// screen less 10 points on either side. The last 0 leaves the number of lines uncapped, as the
// label's does.
float HNPCircleContentCell::getPostTitleHeightByPost(const Post& post)
{
    return PostCellMetrics::textHeight(
        PostCellMetrics::trimmedTitle(post), circleFont(16), PostCellMetrics::screenWidth() - 20, 0, 0);
}

// `buyChannel` must match the channel flags of the cell that will show the post, or the height is
// measured from another text than the one drawn.
float HNPCircleContentCell::getPostContentHeightByPost(const Post& post, bool buyChannel)
{
    // What the row shows: a paid channel's row its free preview alone, or nothing.
    const std::string text = circlePreview(buyChannel ? post.content_simple : post.content);
    if (text.empty())
        return 0;
    // The lines of its own script (Tibetan's are taller), two at most; half a point more when cut, so
    // the second line is not left out.
    const gfx::Font font = circleFont(14);
    const gfx::Size box{PostCellMetrics::screenWidth() - 20, 0};
    gfx::TextOptions twoLines;
    twoLines.lineLimit = kPreviewLines;
    const gfx::MeasuredText shown = gfx::measureTextLines(text, font, box, twoLines);
    return static_cast<float>(shown.size.height + (shown.linesLeftOut ? 0.5 : 0));
}

// Adds up the row from top to bottom without a cell, so the numbers must follow layoutSubviews. On
// a 375 wide screen with a 20 high title, a row with pictures is 93 + 20 + 74.85, about 187.85. A
// text row with a 34 high preview is 83 + 20 + 34 = 137.
float HNPCircleContentCell::getCellHeightByPost(const Post& post, bool buyChannel)
{
    const float title = getPostTitleHeightByPost(post);
    // A row with pictures leaves the preview out of its height, because the layout hides the
    // preview there.
    if (!post.imageList.empty()) {
        const double picture = circlePictureWidth() * PostPictureRow::kAspect;
        return static_cast<float>((8 + 37 + static_cast<double>(title) + 8) + picture + 8 + 12 + 8 + 6 + 6);
    }
    return 8 + 37 + title + getPostContentHeightByPost(post, buyChannel) + 6 + 12 + 8 + 6 + 6;
}

// Marks the post itself and recolours the title at once, without waiting for the next setPost.
void HNPCircleContentCell::lockedByPost(Post& post)
{
    post.recordLocked();
    postTitleColorByLocked(true);
}

void HNPCircleContentCell::postTitleColorByLocked(bool locked)
{
    postTitleLab_->setTextColor(
        locked ? PostCellMetrics::readTitleColor() : PostCellMetrics::unreadTitleColor());
}

// Selecting a row, by a tap or from code, marks its post as read. Deselecting does not undo it,
// and a row without a post only changes its look.
void HNPCircleContentCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    if (selected && post_)
        lockedByPost(*post_);
}

// Leaves one point of the table's row uncovered at the bottom: a 137 high row gets a 136 high
// cell, and the counts are placed from that shorter height.
void HNPCircleContentCell::setFrame(const ui::Rect& frame)
{
    ui::Rect shorter = frame;
    shorter.size.height -= 1;
    ui::TableViewCell::setFrame(shorter);
}

void HNPCircleContentCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double sw = PostCellMetrics::screenWidth();
    const double width = bounds().width();
    const double height = bounds().height();

    headBtn_->setFrame({10, 15, 22, 22});
    const ui::Rect head = headBtn_->frame();
    // Where the title goes when no tag shows: 15 + 22 + 6 = 43 from the top.
    const ui::Rect untagged = {10, head.maxY() + 6, width - 20, 0};

    // The time or the price at the right of the head shows whole: the name and the tags before it
    // give way, the name cut short, the tags that would reach it left out.
    placeHeadRight(untagged.minY());
    // The right side has just been placed against the untagged title position, because this reads
    // the frames of its labels. Asked earlier, it would return those of the former layout.
    const std::optional<ui::Rect> headRight = headRightInk();

    nameLab_->setFrame({head.maxX() + 5, 15, 120, head.height()});
    nameLab_->sizeToFit();
    const bool hasAuthority = authorLabel_->authority() != -1;
    if (headRight) {
        // Room for the name with its grade and authority badges ahead of what must stay whole.
        const double badges = 5 + 28 + (hasAuthority ? 5 + authorLabel_->frame().width() : 0);
        // On a 375 wide screen with a 50 wide time and no authority badge, the time starts at 315
        // and the name at 37, so the name may take 315 - 5 - 33 - 37 = 240. A shorter name keeps
        // its fitted width, and a negative room becomes 0.
        const double room = headRight->minX() - 5 - badges - nameLab_->frame().minX();
        ui::Rect fitted = nameLab_->frame();
        fitted.size.width = std::max(0.0, std::min(fitted.width(), room));
        nameLab_->setFrame(fitted);
    }
    const ui::Rect name = nameLab_->frame();
    gradeLabel_->setFrame({name.maxX() + 5, 0, 28, 14});
    // The badge was placed at y 0 just to fix its left edge and size; this centres it on the
    // name's line.
    gradeLabel_->setCenter({gradeLabel_->frame().midX(), name.midY()});
    const ui::Rect authority = authorLabel_->frame();
    authorLabel_->setFrame({gradeLabel_->frame().maxX() + 5, name.midY() - authority.height() / 2,
        authority.width(), authority.height()});

    // Name, grade and authority are rectangles of one type filled in by position, so swapping two
    // of them would still compile.
    OpproveTagButtons::Anchors anchors{name, gradeLabel_->frame(), authorLabel_->frame(), hasAuthority, sw};
    anchors.keepClear = headRight;
    tags_.layout(anchors);

    const float titleHeight = post_ ? getPostTitleHeightByPost(*post_) : 0;
    // Under the lowest row of tags shown, not the row a next tag would take: tags that fit the name's
    // line leave the title there.
    double lowestTag = 0;
    for (const auto& tag : tags_.tagBtnArrM())
        if (!tag->isHidden())
            lowestTag = std::max(lowestTag, tag->frame().midY());
    // 0 means that no tag shows. Otherwise the title starts 16 below the lowest tag's centre line,
    // so a tag centred at 26 puts it at 42.
    const double titleTop = lowestTag != 0 ? lowestTag + 16 : untagged.minY();
    postTitleLab_->setFrame({10, titleTop, width - 20, titleHeight});
    // Placed again now that the title's real top is known: the time may have to move up to end
    // above it.
    placeHeadRight(titleTop);

    const bool pictures = post_ && !post_->imageList.empty();
    const bool buyChannel = buyMoneyPostChannel_ || buyGiftPostChannel_;
    // Positioned even when pictures hide it, because the pictures hang from its bottom edge. With
    // no height it puts them 12 points under the title.
    postContentLabel_->setFrame({10, postTitleLab_->frame().maxY() + 4, width - 20, 0});
    postContentLabel_->setHidden(pictures);
    if (!pictures && post_) {
        ui::Rect preview = postContentLabel_->frame();
        preview.size.height = getPostContentHeightByPost(*post_, buyChannel);
        postContentLabel_->setFrame(preview);
    }
    // Called for a post without pictures too: an empty list takes off the pictures a reused row
    // still carries.
    pictures_.layoutWithSide(*contentView(), post_ ? post_->imageList : std::vector<std::string>(),
        postContentLabel_->frame().maxY() + 8, circlePictureWidth());

    // The badges as wide as their words, the counts after them.
    double x = 10;
    // The middle of the 12 high counts that start 24 above the bottom, so the badges sit on the
    // same line.
    const double countsMid = height - 24 + 6;
    if (!setTopBtn_->isHidden())
        x = uikit::placeBadge(*setTopBtn_, x, countsMid).maxX() + 4;
    if (!eliteBtn_->isHidden())
        x = uikit::placeBadge(*eliteBtn_, x, countsMid).maxX() + 8;
    // `x` has moved past a badge only if one shows; otherwise the counts start at the left margin
    // of 10.
    praiseBtn_->setFrame({x, height - 24, praiseBtn_->buttonTitleWidth() + 1.0, 12});
    const ui::Rect praise = praiseBtn_->frame();
    replyBtn_->setFrame({praise.maxX(), praise.minY(), replyBtn_->buttonTitleWidth() + 5.0, praise.height()});

    // Skipped when the price labels have left the cell. The count is fitted to its text first,
    // since its centring needs the resulting height.
    if (buyGiftPostChannel_ || (buyMoneyPostChannel_ && !priceLabelsRemoved_)) {
        // The count follows the comment count.
        buyCountLabel_->sizeToFit();
        const ui::Rect count = buyCountLabel_->frame();
        const ui::Rect reply = replyBtn_->frame();
        buyCountLabel_->setFrame(
            {reply.maxX() + 5, reply.midY() - count.height() / 2, count.width(), count.height()});
    }
}

// Needs the head's frame, which gives the price its height, and the channel state left by setPost.
// It works from the screen's width rather than the cell's bounds, and running it twice in one
// layout is intended: each call sets the frames afresh.
void HNPCircleContentCell::placeHeadRight(double titleTop)
{
    const double sw = PostCellMetrics::screenWidth();
    const ui::Rect head = headBtn_->frame();
    auto placePrice = [&] {
        buyPriceLabel_->sizeToFit();
        const double priceWidth = buyPriceLabel_->frame().width();
        buyPriceLabel_->setFrame({sw - priceWidth - 10, 15, priceWidth, head.height()});
    };
    if (buyGiftPostChannel_) {
        placePrice();
        const ui::Rect price = buyPriceLabel_->frame();
        // A 13 point square ending 5 points before the price: with the price starting at 300 it
        // spans 282 to 295.
        buyPriceImageV_->setFrame({price.minX() - 13 - 5, price.midY() - 6.5, 13, 13});
    } else if (buyMoneyPostChannel_) {
        if (!priceLabelsRemoved_)
            placePrice();
        // The time takes the place the price had, on the head's line and up to half the screen
        // wide.
        if (tradingOn_)
            timeLabel_->setFrame({sw - sw * 0.5 - 10, 15, sw * 0.5, head.height()});
    } else {
        // As high as its text and ending above the title, which may run under it.
        const double timeHeight = std::ceil(timeLabel_->sizeThatFits({0, 0}).height);
        // Normally at 28, higher when the text is tall: with the title at 43, a 12 high time stays
        // at 28 and a 17 high one moves up to 26.
        const double timeTop = std::min(28.0, titleTop - timeHeight);
        timeLabel_->setFrame({sw - sw * 0.5 - 10, timeTop, sw * 0.5, timeHeight});
    }
}

// The area the name and tags must leave free, as one rectangle around what shows at the right. It
// is unset when nothing shows there, and then the name keeps its full fitted width.
std::optional<ui::Rect> HNPCircleContentCell::headRightInk() const
{
    std::optional<ui::Rect> ink;
    auto add = [&](const ui::Rect& area) { ink = ink ? ink->united(area) : area; };
    if (!timeLabel_->isHidden() && !timeLabel_->text().empty()) {
        // Right-aligned: its text ends at the frame's right edge.
        const ui::Rect frame = timeLabel_->frame();
        // The frame is half the screen wide, and using it whole would cut names far too early. On
        // a 375 wide screen it runs from 177.5 to 365, but a 50 wide time counts only from 315.
        const double textWidth = std::min(frame.width(), std::ceil(timeLabel_->sizeThatFits({0, 0}).width));
        add({frame.maxX() - textWidth, frame.minY(), textWidth, frame.height()});
    }
    // The price's frame was already fitted to its text by placeHeadRight, so it is taken as it is.
    if (!priceLabelsRemoved_ && !buyPriceLabel_->isHidden() && !buyPriceLabel_->text().empty())
        add(buyPriceLabel_->frame());
    if (!buyPriceImageV_->isHidden() && buyGiftPostChannel_)
        add(buyPriceImageV_->frame());
    return ink;
}

// The tags get their places in layoutSubviews, where the room beside the name is known, so new
// ones need a layout.
void HNPCircleContentCell::setOpproveArray(const std::vector<KRVMineOpproveTagModel>& records)
{
    tags_.setOpproveArray(records, *this);
    setNeedsLayout();
}

void HNPCircleContentCell::opproveBtnClick(long number, const std::string& title)
{
    base::log(base::LogLevel::Info, "HNPCircleContentCell::opproveBtnClick-----", number);
    // 0 marks a tag whose record had no usable channel id: the member sees a toast and the
    // delegate hears nothing.
    if (number == 0) {
        Praise::hudShowTextOnly(QLLocalizable::localizedString("未找到该认证"), sharedView());
        return;
    }
    // The delegate is held weakly, so it is locked for the length of the call. A tap does nothing
    // when it is gone or does not answer.
    auto listener = delegate.lock();
    if (listener && listener->respondsToCircleContentCellClickOpprove())
        listener->circleContentCellClickOpprove(std::to_string(number), title);
}
