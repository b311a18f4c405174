/*
 * Draws one list row for a post: icon and name on top, then title, pictures, badges and counts.
 * The subviews are made once at construction; setPost fills them and asks for a layout, and
 * layoutSubviews places them, the title and pictures from the top down, the badges and counts from
 * the bottom edge. The row height is worked out separately from the same title text, fonts and
 * gaps, so a change to one of these belongs in both places. Selecting the row records its post as
 * read, and a tap on the follow button goes to the delegate.
 */
#include "posts/public/HNPTiebaPostCell.h"

#include "models/followed/PindaoCacher.h"
#include "posts/public/PostCellMetrics.h"
#include "posts/rows/PostRowParts.h"
#include "uikit/controls/BadgeStyle.h"
#include "uikit/support/Tint.h"

#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/KRNumberUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"

#include "base/Text.h"
#include "gfx/Font.h"
#include "gfx/TextCut.h"
#include "kits/ImageCache.h"

namespace {

constexpr double kIconSize = 20;
constexpr double kCountsHeight = 12;
constexpr double kVoiceMarkSize = 40;

// Exactly 400 still counts as narrow. The title font hangs on this both in initSubviews and in
// getPostTitleHeightByPost; the two choices must agree, or the measured height no longer fits the
// drawn text.
bool wideScreen()
{
    return PostCellMetrics::screenWidth() > 400;
}

// The title up to its first picture tag.
std::string titleBeforePictures(const Post& post)
{
    const std::string title = post.title.value_or("");
    // Without a tag, find gives npos and substr keeps the whole title. "Hello [img:1]" becomes
    // "Hello", and a title that starts with a tag becomes empty.
    return base::trim(std::string_view(title).substr(0, title.find("[img:")));
}

std::shared_ptr<ui::Button> hiddenBadge(const char* caption, const ui::Color& color, const char* background)
{
    auto badge = uikit::makeBadge(QLLocalizable::localizedString(caption), 9, color, background);
    // A badge stays hidden until setPost finds its flag, and layoutSubviews gives hidden badges no
    // room.
    badge->setHidden(true);
    return badge;
}

} // namespace

HNPTiebaPostCell::HNPTiebaPostCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    initSubviews();
}

void HNPTiebaPostCell::initSubviews()
{
    auto content = contentView();
    headBtn_ = ui::Button::make();
    headBtn_->setCornerRadius(6);
    headBtn_->setClipsToBounds(true);
    headBtn_->setBorderColor(ui::Color::rgb(200, 200, 200));
    headBtn_->setBorderWidth(0.5);
    content->addSubview(headBtn_);
    nameLab_ = std::make_shared<ui::Label>();
    nameLab_->setTextColor(ui::Color::rgb(120, 120, 120));
    nameLab_->setFont(gfx::Font::systemFont(wideScreen() ? 13 : 12));
    content->addSubview(nameLab_);
    postTitleLab_ = std::make_shared<ui::Label>();
    postTitleLab_->setTextColor(ui::Color::rgb(50, 50, 50));
    postTitleLab_->setFont(gfx::Font::systemFont(wideScreen() ? 17 : 16));
    postTitleLab_->setNumberOfLines(0);
    // As much as the row's height measures of a huge title.
    postTitleLab_->setCharacterLimit(gfx::kShownCharacters);
    postTitleLab_->accessibilityIdentifier = "post-row-title";
    postTitleLab_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    content->addSubview(postTitleLab_);
    // The hot badge shares the elite badge's background.
    setTopBtn_ = hiddenBadge(textKey("置顶"), ui::Color::rgb(252, 82, 50), wire("置顶.png"));
    eliteBtn_ = hiddenBadge(textKey("精华"), ui::Color::rgb(241, 151, 37), wire("精华.png"));
    hotBtn_ = hiddenBadge(textKey("热门"), ui::Color::rgb(243, 152, 0), wire("精华.png"));
    content->addSubview(setTopBtn_);
    content->addSubview(eliteBtn_);
    content->addSubview(hotBtn_);
    attentionBtn_ = ui::Button::make();
    attentionBtn_->setTitle(QLLocalizable::localizedString("关注"));
    attentionBtn_->setTitle(QLLocalizable::localizedString("已关注"), ui::StateSelected);
    attentionBtn_->titleLabel()->setFont(gfx::Font::systemFont(11));
    const ui::Color theme = Tint::themeColorOrDefault();
    attentionBtn_->setTitleColor(theme);
    attentionBtn_->setBorderColor(theme);
    attentionBtn_->setTitleColor(ui::Color::rgb(114, 113, 113), ui::StateSelected);
    attentionBtn_->setCornerRadius(4);
    attentionBtn_->setClipsToBounds(true);
    attentionBtn_->setBorderWidth(1);
    // The handler holds a plain this, so the button must not send taps after the cell is gone.
    attentionBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { followBtnClick(); });
    content->addSubview(attentionBtn_);
    praiseBtn_ = PostRowParts::makeCountButton();
    replyBtn_ = PostRowParts::makeCountButton();
    content->addSubview(praiseBtn_);
    content->addSubview(replyBtn_);
}

// The picture buttons with this row's own additions, made on first use: a thin border on each
// button and the voice mark inside the first one. imageV_ doubles as the sign that this was done,
// so later calls add nothing twice.
const std::array<std::shared_ptr<ui::Button>, PostPictureRow::kMaxPictures>& HNPTiebaPostCell::imgs()
{
    const auto& buttons = pictures_.imgs();
    if (!imageV_) {
        imageV_ = std::make_shared<ui::ImageView>(PostRowParts::image(wire("3.0话题详情暂停-icon.png")));
        imageV_->setFrame({0, 0, kVoiceMarkSize, kVoiceMarkSize});
        imageV_->setHidden(true);
        buttons[0]->addSubview(imageV_);
        for (const auto& button : buttons) {
            button->setBorderWidth(0.5);
            button->setBorderColor(ui::Color::rgb(200, 200, 200));
        }
    }
    return buttons;
}

std::shared_ptr<ui::ImageView> HNPTiebaPostCell::imageV()
{
    // Called for its side effect: imageV_ is null until imgs() has run once.
    imgs();
    return imageV_;
}

// Measures the same shortened text that setPost puts in the label, at the screen's width less 10
// points on each side. The label itself is w - 20 wide, so the height fits as long as the row is
// as wide as the screen.
float HNPTiebaPostCell::getPostTitleHeightByPost(const Post& post)
{
    return PostCellMetrics::textHeight(titleBeforePictures(post),
        gfx::Font::systemFont(wideScreen() ? 17 : 16), PostCellMetrics::screenWidth() - 20, 0, 0);
}

float HNPTiebaPostCell::getCellHeightByPost(const Post& post)
{
    const float title = getPostTitleHeightByPost(post);
    // The fixed parts add up to 86, so a title 20 high gives a row of 106.
    if (post.imageList.empty())
        return title + static_cast<float>(8 + 37 + 8 + 12 + 15 + 6);
    // The first bracket is where the pictures start, title + 51, the same place layoutSubviews
    // reaches. With a title of 20 and pictures 80 high, the row is 71 + 80 + 44 = 195.
    return static_cast<float>((8 + 35 + title + 8)
        + PostPictureRow::pictureHeight(PostCellMetrics::screenWidth()) + 8 + 12 + 15 + 3 + 6);
}

void HNPTiebaPostCell::setPost(std::shared_ptr<Post> post)
{
    // Kept for later: layout, selection and the follow tap all read post_.
    post_ = std::move(post);
    // Rows are reused, so the badges of the previous post go first; the loop below only ever shows
    // badges. A post with several flags gets several badges.
    setTopBtn_->setHidden(true);
    eliteBtn_->setHidden(true);
    hotBtn_->setHidden(true);
    if (!post_)
        return;
    const Post& p = *post_;
    // The flag names are fixed texts in every language: compared as they are, shown translated.
    for (const std::string& name : QuilTools::getFlagArrayWithFlag(p.flag)) {
        if (name == wire("置顶"))
            setTopBtn_->setHidden(false);
        else if (name == wire("精华"))
            eliteBtn_->setHidden(false);
        else if (name == wire("热门"))
            hotBtn_->setHidden(false);
    }
    imageV()->setHidden(!p.isVoiceChannel());
    // The whole picture fills the icon: an image would show at its pixel size, cut to its middle.
    kits::setBackgroundImage(*headBtn_,
        ApiUrl::getImageUrlStrFromID(p.kind_img_id, static_cast<int32_t>(2 * kIconSize)), ui::StateNormal,
        PostRowParts::image("nm.png"));
    nameLab_->setText(p.pindaoName);
    postTitleLab_->setText(titleBeforePictures(p));
    // The word is joined to the number, so a count of zero still has a title to show.
    praiseBtn_->setTitle(KRNumberUtil::shortStringByInteger(p.zan) + QLLocalizable::localizedString("赞"));
    replyBtn_->setTitle(
        KRNumberUtil::shortStringByInteger(p.replyNum) + QLLocalizable::localizedString("评论"));
    postTitleColorByLocked(p.isLocked);
    // Logged out, the follow list is not consulted and the button stays visible.
    const bool followed = BrintUtil::isLogined()
        && PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, std::to_string(p.pindaoID));
    attentionBtn_->setHidden(followed);
    // Badge visibility, title height and the width of the counts may all have changed, and the
    // positions depend on them.
    setNeedsLayout();
}

// Pass the post this row shows: the title takes the read colour whichever post is given.
void HNPTiebaPostCell::lockedByPost(const std::shared_ptr<Post>& post)
{
    if (!post)
        return;
    post->recordLocked();
    postTitleColorByLocked(true);
}

void HNPTiebaPostCell::postTitleColorByLocked(bool locked)
{
    postTitleLab_->setTextColor(
        locked ? PostCellMetrics::readTitleColor() : PostCellMetrics::unreadTitleColor());
}

// The frame goes through rowFrame first, so the cell's size can differ from the one passed in;
// layoutSubviews therefore goes by bounds().
void HNPTiebaPostCell::setFrame(const ui::Rect& frame)
{
    ui::TableViewCell::setFrame(PostRowParts::rowFrame(frame));
}

void HNPTiebaPostCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    // Deselecting does not undo the read colour.
    if (selected)
        lockedByPost(post_);
}

void HNPTiebaPostCell::followBtnClick()
{
    // The delegate is held weakly; once it is gone, a tap does nothing.
    if (auto delegate = delegate_.lock())
        delegate->followBtnClick(*this, *attentionBtn_, post_);
}

void HNPTiebaPostCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    const float sw = PostCellMetrics::screenWidth();
    headBtn_->setFrame({10, 15, kIconSize, kIconSize});
    nameLab_->setFrame({headBtn_->frame().maxX() + 5, 15, sw * 0.5, kIconSize});
    const float titleHeight = post_ ? getPostTitleHeightByPost(*post_) : 0;
    postTitleLab_->setFrame({10, headBtn_->frame().maxY() + 8, w - 20, titleHeight});

    const double side = PostPictureRow::pictureWidth(sw);
    auto mark = imageV();
    // The mark is a subview of the first picture button, so this centre is in that button's
    // coordinates, not the row's.
    mark->setCenter({side * 0.5, side * PostPictureRow::kAspect * 0.5});
    // The icon ends at 35 and the title starts at 43, so this is title + 51, as in
    // getCellHeightByPost.
    const double picturesY = postTitleLab_->frame().maxY() + 8;
    if (post_)
        pictures_.layout(*this, post_->imageList, picturesY, sw);
    else
        pictures_.layout(*this, {}, picturesY, sw);

    // The badges as wide as their words, the counts after them.
    double x = 10;
    // Counted from the bottom edge: in a row 100 high the counts start at 74 and the badges centre
    // on 80.
    const double badgeY = h - 26;
    const double countsMid = badgeY + kCountsHeight / 2;
    // Each visible badge pushes x on: if the first ends at 34, the next starts at 38. With no
    // badges the counts start at 10.
    if (!setTopBtn_->isHidden())
        x = uikit::placeBadge(*setTopBtn_, x, countsMid).maxX() + 4;
    if (!eliteBtn_->isHidden())
        x = uikit::placeBadge(*eliteBtn_, x, countsMid).maxX() + 4;
    if (!hotBtn_->isHidden())
        x = uikit::placeBadge(*hotBtn_, x, countsMid).maxX() + 8;
    // The width comes from the current title, so setPost must have set the titles before this
    // runs.
    praiseBtn_->setFrame({x, badgeY, praiseBtn_->buttonTitleWidth() + 1, kCountsHeight});
    const ui::Rect praise = praiseBtn_->frame();
    replyBtn_->setFrame({praise.maxX() + 2, praise.y(), replyBtn_->buttonTitleWidth() + 5, praise.height()});
    attentionBtn_->setFrame({w - 15 - 38, 15, 38, 22});
}
