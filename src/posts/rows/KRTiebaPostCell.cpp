/*
 * Draws a post row with the author's line, time, title, pictures and counts. Setting a post only
 * stores it through the base class and asks for a layout; layoutSubviews then both fills and
 * places the views, so new content appears only once a layout has run. Its steps follow a fixed
 * order, because most frames are computed from ones set just before. The static-looking numbers at
 * the top are shared by the height calculation and the layout, which keeps the two in step.
 */
#include "posts/public/KRTiebaPostCell.h"

#include "posts/public/PostCellMetrics.h"
#include "posts/rows/PostRowParts.h"
#include "uikit/support/UIImageColor.h"

#include "core/net/ApiUrl.h"
#include "core/util/KRNumberUtil.h"
#include "core/util/QLLocalizable.h"

#include "gfx/Font.h"
#include "kits/ImageCache.h"

namespace {

constexpr double kAvatarSize = 32;
constexpr double kTitleTop = 59;
constexpr double kPictureGap = 12;
// Below the title or the pictures: gap, counts, gap and margin.
constexpr double kBottom = 8 + 16 + 12 + 10;
constexpr double kTitleFontSize = 18;

double right(const ui::View& v)
{
    return v.frame().maxX();
}
double centerY(const ui::View& v)
{
    return v.frame().midY();
}

// Moves a view up or down without touching its x or size: a view 14 high centred on 24 gets its
// top at 17.
void setCenterY(ui::View& view, double y)
{
    ui::Rect f = view.frame();
    view.setFrame({f.x(), y - f.height() / 2, f.width(), f.height()});
}

} // namespace

void KRTiebaPostCell::initSubviews()
{
    KRPostListCell::initSubviews();
    tagImgView_ = std::make_shared<ui::ImageView>();
    addSubview(tagImgView_);
    headBtn_ = ui::Button::make();
    // Half of kAvatarSize, which makes the head round; the two change together.
    headBtn_->setCornerRadius(16);
    headBtn_->setClipsToBounds(true);
    headBtn_->setBorderColor(ui::Color::rgb(200, 200, 200));
    headBtn_->setBorderWidth(0.5);
    addSubview(headBtn_);
    nameLab_ = std::make_shared<ui::Label>();
    nameLab_->accessibilityIdentifier = "member-name";
    nameLab_->setTextColor(ui::Color::rgb(42, 42, 45));
    nameLab_->setFont(gfx::Font::systemFont(14));
    addSubview(nameLab_);
    // This label and the next sit in contentView while the name sits on the cell itself. Their
    // frames are worked out from the name's, which lines up as long as contentView starts at the
    // cell's origin.
    gradeLabel_ = std::make_shared<TRMGradeLabel>();
    contentView()->addSubview(gradeLabel_);
    authorLabel_ = std::make_shared<TRMAuthorityLabel>();
    contentView()->addSubview(authorLabel_);
    timeLab_ = std::make_shared<ui::Label>();
    timeLab_->accessibilityIdentifier = "post-row-time-and-channel";
    timeLab_->setTextColor(ui::Color::rgb(170, 170, 170));
    timeLab_->setFont(gfx::Font::systemFont(10));
    addSubview(timeLab_);
    browseBtn_ = PostRowParts::makeCountButton();
    praiseBtn_ = PostRowParts::makeCountButton();
    replyBtn_ = PostRowParts::makeCountButton();
    addSubview(browseBtn_);
    addSubview(praiseBtn_);
    addSubview(replyBtn_);
    postTitleLab_ = std::make_shared<ui::Label>();
    postTitleLab_->setTextColor(ui::Color::rgb(50, 50, 50));
    // Two lines, as the row measures it; a longer title ends in an ellipsis.
    postTitleLab_->setNumberOfLines(2);
    postTitleLab_->accessibilityIdentifier = "post-row-title";
    addSubview(postTitleLab_);
    lineImgView_ = std::make_shared<ui::ImageView>(
        UIImageColor::imageWithColor(ui::Color::rgb(239, 239, 239), {2, 2}));
    // Hidden until configure is given a row with a top band.
    lineImgView_->setHidden(true);
    addSubview(lineImgView_);
    bottomLineImgView_ = std::make_shared<ui::ImageView>(
        UIImageColor::imageWithColor(ui::Color::rgb(230, 230, 230), {1, 1}));
    addSubview(bottomLineImgView_);
}

float KRTiebaPostCell::getPostTitleHeightByPost(const Post& post)
{
    // At most two lines; the label shows the rest cut off.
    return PostCellMetrics::textHeight(PostCellMetrics::trimmedTitle(post),
        gfx::Font::systemFont(kTitleFontSize), PostCellMetrics::screenWidth() - 20, 999, 2);
}

// Both cases rest on the same 59 + 12 + 46 = 117 points around the title; pictures just add their
// height. A title 40 high gives 157, or 237 with pictures 80 high.
float KRTiebaPostCell::getCellHeightByPost(const Post& post)
{
    const float title = getPostTitleHeightByPost(post);
    if (post.imageList.empty())
        return title + static_cast<float>(kTitleTop + kPictureGap + kBottom);
    return static_cast<float>((title + kTitleTop + kPictureGap)
        + PostPictureRow::pictureHeight(PostCellMetrics::screenWidth()) + kBottom);
}

void KRTiebaPostCell::setOpproveArray(const std::vector<KRVMineOpproveTagModel>& records)
{
    tags_.setOpproveArray(records, *this);
}

// Expects the post this row shows, since the title is recoloured whichever post is passed. The
// colour lasts until the next layout, which sets it again from the post's isLocked.
void KRTiebaPostCell::lockedByPost(const std::shared_ptr<Post>& post)
{
    if (!post)
        return;
    post->recordLocked();
    postTitleColorByLocked(true);
}

void KRTiebaPostCell::postTitleColorByLocked(bool locked)
{
    postTitleLab_->setTextColor(
        locked ? PostCellMetrics::readTitleColor() : PostCellMetrics::unreadTitleColor());
}

void KRTiebaPostCell::setFrame(const ui::Rect& frame)
{
    KRPostListCell::setFrame(PostRowParts::rowFrame(frame));
}

void KRTiebaPostCell::setPost(std::shared_ptr<Post> post)
{
    // The base class keeps the post, and layoutSubviews gets it back through post().
    KRPostListCell::setPost(std::move(post));
    setNeedsLayout();
}

// The way to set a row that may carry the band; setPost alone leaves the band as the last row had
// it.
void KRTiebaPostCell::configure(const TiebaPostRow& row)
{
    // Before the post: the layout its setting asks for places the flag below the band.
    lineImgView_->setHidden(!row.topBand);
    setPost(row.post);
}

void KRTiebaPostCell::setSelected(bool selected, bool animated)
{
    KRPostListCell::setSelected(selected, animated);
    if (selected)
        lockedByPost(post());
}

void KRTiebaPostCell::layoutSubviews()
{
    KRPostListCell::layoutSubviews();
    const std::shared_ptr<Post> shown = post();
    if (!shown)
        return;
    const Post& p = *shown;
    const double w = bounds().width();
    const double h = bounds().height();
    const float sw = PostCellMetrics::screenWidth();

    // The band is 8 high, so a visible band pushes the flag down by as much.
    tagImgView_->setFrame({0, lineImgView_->isHidden() ? 0.0 : 8.0, 18, 18});
    // A post without a flag image gets an empty one, which clears the flag of the row's previous
    // post.
    tagImgView_->setImage(Post::imageByPostFlag(p.flag).value_or(gfx::Image()));

    headBtn_->setFrame({10, 15, kAvatarSize, kAvatarSize});
    // The whole picture fills the round head: an image would show at its pixel size, cut to its middle.
    kits::setBackgroundImage(*headBtn_,
        ApiUrl::getImageUrlStrFromID(p.userImageId, static_cast<int32_t>(2 * kAvatarSize)), ui::StateNormal,
        PostRowParts::image("nm.png"));

    nameLab_->setFrame({kAvatarSize + 20, 15, 120, nameLab_->font().lineHeight()});
    nameLab_->setText(PostRowParts::authorName(p));
    // The name must have its text and final width here, as the grade, authority and tags line up
    // after its right edge.
    nameLab_->sizeToFit();

    // The y of 0 is provisional; the next line centres the label on the name.
    gradeLabel_->setFrame({right(*nameLab_) + 5, 0, 28, 14});
    setCenterY(*gradeLabel_, centerY(*nameLab_));
    gradeLabel_->setGrade(p.grade);

    const int32_t authority = p.pmValue();
    // Set before the frame is read, because the label's own width and height are kept below and
    // only its place changes.
    authorLabel_->setAuthority(authority);
    ui::Rect a = authorLabel_->frame();
    authorLabel_->setFrame({right(*gradeLabel_) + 5, a.y(), a.width(), a.height()});
    setCenterY(*authorLabel_, centerY(*nameLab_));

    // Has to follow the three labels, whose frames it takes, and come before nextTagBtnCenterY()
    // is read.
    tags_.layout({nameLab_->frame(), gradeLabel_->frame(), authorLabel_->frame(), authority != -1, sw});

    const double nameHeight = nameLab_->frame().height();
    const double timeLine = timeLab_->font().lineHeight();
    // Zero leaves the time line just below the name. Any other value moves the time and the browse
    // count down with the tags: at 50, their centres land on 66 and 63.
    if (tags_.nextTagBtnCenterY() != 0) {
        timeLab_->setFrame({nameLab_->frame().x(), nameHeight + 16, 250, timeLine});
        setCenterY(*timeLab_, tags_.nextTagBtnCenterY() + 16);
        browseBtn_->setFrame({w - 100, 15, 90, 16});
        setCenterY(*browseBtn_, tags_.nextTagBtnCenterY() + 13);
    } else {
        timeLab_->setFrame({kAvatarSize + 20, nameHeight + 16, 200, timeLine});
        browseBtn_->setFrame({w - 100, 15, 90, 16});
    }
    timeLab_->setText(p.createTime + "   " + p.pindaoName);
    browseBtn_->setTitle(KRNumberUtil::shortStringByInteger(p.readNum));
    browseBtn_->setImage(PostRowParts::image("browse_post.png"));

    // The height is measured from the same trimmed title that the label shows, and the pictures
    // below start from it.
    const float titleHeight = getPostTitleHeightByPost(p);
    postTitleLab_->setText(PostCellMetrics::trimmedTitle(p));
    postTitleLab_->setFrame({10, kTitleTop, w - 20, titleHeight});

    pictures_.layout(*this, p.imageList, titleHeight + kTitleTop + kPictureGap, sw);

    replyBtn_->setTitle(KRNumberUtil::shortStringByInteger(p.replyNum));
    replyBtn_->setImage(PostRowParts::image("reply_post.png"));
    // The extra 26 leaves room for the icon beside the number.
    const double replyWidth = replyBtn_->buttonTitleWidth() + 26;
    // The counts are placed from the right edge inwards. With w = 375 and a reply width of 46,
    // reply starts at 319; a praise width of 40 then starts at 268 and ends at 308, 11 before
    // reply. Being 16 high at h - 28, they end 12 above the bottom, the gap counted in kBottom.
    replyBtn_->setFrame({w - replyWidth - 10, h - 28, replyWidth, 16});

    std::string praise = KRNumberUtil::shortStringByInteger(p.zan);
    // With no praise yet, the word stands in place of the number.
    if (praise == "0")
        praise = QLLocalizable::localizedString("赞");
    praiseBtn_->setTitle(praise);
    praiseBtn_->setImage(PostRowParts::image("praise_post.png"));
    // Measured after the title is set, since the width follows the current title.
    const double praiseWidth = praiseBtn_->buttonTitleWidth() + 26;
    praiseBtn_->setFrame({w - replyWidth - 10 - 11 - praiseWidth, h - 28, praiseWidth, 16});
    // Keeps the usual shift of 5 to the left and also lifts this icon by 2.
    praiseBtn_->setImageEdgeInsets({-2, -5, 2, 5});

    lineImgView_->setFrame({0, 0, w, 8});
    bottomLineImgView_->setFrame({0, h - 0.5, w, 0.5});

    // Read from the post at each layout, so a reused row does not keep the colour of its previous
    // post.
    postTitleColorByLocked(p.isLocked);
}
