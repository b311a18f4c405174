/*
 * Lays out a promoted post as a badge and title with square pictures below, between two hairlines.
 * The static height methods and layoutSubviews share the same title measure and picture side, so a
 * change to one has to be matched in the other. setPost fills the title and asks for a layout,
 * which places everything and picks the title's colour.
 */
#include "postpage/rows/HNPPushTableViewCell.h"

#include "postpage/rows/RowImage.h"
#include "posts/public/PostCellMetrics.h"

#include "core/util/QLLocalizable.h"
#include "uikit/support/UIImageColor.h"

#include "gfx/Font.h"
#include "gfx/TextCut.h"

namespace {

constexpr double kPushMargin = 12;
constexpr double kPushGap = 8;
constexpr double kPushRowSpacing = 5;
constexpr double kPushTitleFontSize = 18;
constexpr double kPushLabelFontSize = 15;
constexpr ui::Size kPushBadge{22, 12};

// The side of a square picture: a third of the width between the margins, as the rows have always
// rounded it.
double pushPictureSide()
{
    // On a 375-point screen this gives (375 - 26) * 0.3333, about 116.3.
    return (PostCellMetrics::screenWidth() - 26) * 0.3333;
}

} // namespace

float HNPPushTableViewCell::getPostTitleHeightByPost(const Post& post)
{
    return PostCellMetrics::textHeight(PostCellMetrics::trimmedTitle(post),
        gfx::Font::systemFont(kPushTitleFontSize), PostCellMetrics::screenWidth() - 2 * kPushMargin, 1000, 2);
}

float HNPPushTableViewCell::getCellHeightByPost(const Post& post)
{
    // A title 40 high gives 56 without pictures; on a 375-point screen pictures add 116.3 + 8,
    // about 180.3 in all. The row spacing is not added here: setFrame takes it out of this height.
    const double height = getPostTitleHeightByPost(post) + 2 * kPushGap;
    if (post.imageList.empty())
        return static_cast<float>(height);
    return static_cast<float>(height + pushPictureSide() + kPushGap);
}

void HNPPushTableViewCell::initSubviews()
{
    KRPostListCell::initSubviews();
    pushBtn_ = ui::Button::make();
    pushBtn_->setTitle(QLLocalizable::localizedString("推广"));
    pushBtn_->titleLabel()->setFont(gfx::Font::systemFont(10));
    pushBtn_->setTitleColor(ui::Color::rgb(0, 176, 255));
    pushBtn_->setBackgroundImage(postpage::rowImage(wire("推广.png")));
    addSubview(pushBtn_);
    postTitleLab_ = std::make_shared<ui::Label>();
    postTitleLab_->setTextColor(ui::Color::rgb(35, 35, 35));
    postTitleLab_->setFont(gfx::Font::systemFont(kPushLabelFontSize));
    postTitleLab_->setNumberOfLines(0);
    // As much as the row's height measures of a huge title.
    postTitleLab_->setCharacterLimit(gfx::shownCharacters(2));
    addSubview(postTitleLab_);
    const gfx::Image line = UIImageColor::imageWithColor(ui::Color::rgb(229, 229, 229), {2, 2});
    topLineImgView_ = std::make_shared<ui::ImageView>(line);
    addSubview(topLineImgView_);
    bottomLineImgView_ = std::make_shared<ui::ImageView>(line);
    addSubview(bottomLineImgView_);
}

void HNPPushTableViewCell::setPost(std::shared_ptr<Post> post)
{
    // The title is read before the post is moved into the base class; afterwards the pointer would
    // be empty. A null post clears the title.
    postTitleLab_->setText(post ? PostCellMetrics::trimmedTitle(*post) : std::string());
    KRPostListCell::setPost(std::move(post));
    setNeedsLayout();
}

void HNPPushTableViewCell::setFrame(const ui::Rect& frame)
{
    // Expects the full row frame and gives up its last 5 points as the gap to the next row, so
    // bounds in layoutSubviews are that much shorter than the row.
    KRPostListCell::setFrame({frame.x(), frame.y(), frame.width(), frame.height() - kPushRowSpacing});
}

void HNPPushTableViewCell::layoutSubviews()
{
    KRPostListCell::layoutSubviews();
    const std::shared_ptr<Post> shown = post();
    if (!shown)
        return;
    const double w = bounds().width();
    const double h = bounds().height();
    const double title = getPostTitleHeightByPost(*shown);

    // The badge goes first so the title starts after it on the very first layout too.
    pushBtn_->setFrame(
        {kPushMargin, kPushGap + title / 2 - kPushBadge.height / 2, kPushBadge.width, kPushBadge.height});
    // The title begins at 12 + 22 + 5 = 39, and its width is cut so that it ends 24 points before
    // the right edge. A title 40 high puts the badge's top at 8 + 20 - 6 = 22, centred on it.
    const double x = pushBtn_->frame().maxX() + 5;
    postTitleLab_->setFrame({x, kPushGap, w - 2 * kPushMargin - x, title});

    const double side = pushPictureSide();
    pictures_.layoutTiles(
        *this, shown->imageList, kPushMargin, postTitleLab_->frame().maxY() + kPushGap, side, side);

    topLineImgView_->setFrame({0, 0, w, 0.5});
    bottomLineImgView_->setFrame({0, h - 0.5, w, 0.5});
    // Set at each layout, so it replaces the colour given in initSubviews and follows isLocked.
    postTitleLab_->setTextColor(
        shown->isLocked ? PostCellMetrics::readTitleColor() : PostCellMetrics::unreadTitleColor());
}
