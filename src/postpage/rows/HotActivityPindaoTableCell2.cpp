/*
 * Shows a post as a white card on a grey row: title, one wide picture, then author and counts on
 * the last line. setDataSource only stores the post; layoutSubviews writes the texts, requests the
 * picture and sets the frames. The row's height is computed separately from the same constants, so
 * both have to change together. The title's read colour is set apart from layout, through
 * lockedByPost or postTitleColorByLocked.
 */
#include "postpage/rows/HotActivityPindaoTableCell2.h"

#include "postpage/rows/RowImage.h"
#include "posts/public/PostCellMetrics.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/TextCut.h"
#include "kits/ImageCache.h"

namespace {

constexpr double kCardTitleFontSize = 16;
constexpr double kCardTitleTop = 15;
constexpr double kCardPictureHeight = 176;
// Below the title: the gap, then the picture or a 20-point band, then the counts' line and margin.
constexpr double kCardTitleGap = 10;
constexpr double kCardNoPicture = 20;
constexpr double kCardBottom = 38;

} // namespace

HotActivityPindaoTableCell2::HotActivityPindaoTableCell2(
    ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    initSubviews();
}

void HotActivityPindaoTableCell2::initSubviews()
{
    setBackgroundColor(ui::Color::rgb(225, 226, 229));
    postBg_ = std::make_shared<ui::ImageView>();
    postBg_->setBackgroundColor(ui::Color::white(1));
    addSubview(postBg_);
    postNameLab_ = std::make_shared<ui::Label>();
    postNameLab_->setFont(gfx::Font::systemFont(kCardTitleFontSize));
    postNameLab_->setTextColor(ui::Color::rgb(50, 55, 62));
    postNameLab_->setNumberOfLines(0);
    // As much as the row's height measures of a huge title.
    postNameLab_->setCharacterLimit(gfx::shownCharacters(2));
    postNameLab_->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    addSubview(postNameLab_);
    postImgView_ = std::make_shared<ui::ImageView>();
    postImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    postImgView_->setClipsToBounds(true);
    addSubview(postImgView_);
    // Goes through pointers to the members, so that the new labels land in the fields themselves.
    for (auto* label : {&userNameLab_, &praiseNumLab_}) {
        *label = std::make_shared<ui::Label>();
        (*label)->setFont(gfx::Font::systemFont(12));
        (*label)->setTextColor(ui::Color::rgb(171, 173, 177));
        addSubview(*label);
    }
    // Both labels get the same frame in layoutSubviews; aligning the counts right keeps them apart
    // from the author on the left.
    praiseNumLab_->setTextAlignment(gfx::TextAlignment::Right);
}

float HotActivityPindaoTableCell2::getPostTitleHeightByPost(const Post& post)
{
    // The 40 points are the title's 20-point margins, matching the w - 40 of its frame when the
    // row is as wide as the screen.
    return PostCellMetrics::textHeight(PostCellMetrics::trimmedTitle(post),
        gfx::Font::systemFont(kCardTitleFontSize), PostCellMetrics::screenWidth() - 40, 1000, 2);
}

float HotActivityPindaoTableCell2::getCellHeightByPost(const Post& post)
{
    // A title 20 high makes a row of 20 + 15 + 10 + 176 + 38 = 259 with a picture, and 103 with
    // the 20-point band.
    const double middle = post.imageList.empty() ? kCardNoPicture : kCardPictureHeight;
    return static_cast<float>(
        getPostTitleHeightByPost(post) + kCardTitleTop + kCardTitleGap + middle + kCardBottom);
}

void HotActivityPindaoTableCell2::setDataSource(std::shared_ptr<Post> post)
{
    dataSource_ = std::move(post);
    // Without a new layout the row would go on showing the previous post.
    setNeedsLayout();
}

// Records the reading on the given post and recolours this row at once, without a layout. The post
// is not compared with dataSource_, so the caller has to pass the one this row shows.
void HotActivityPindaoTableCell2::lockedByPost(const std::shared_ptr<Post>& post)
{
    if (!post)
        return;
    post->recordLocked();
    postTitleColorByLocked(true);
}

void HotActivityPindaoTableCell2::postTitleColorByLocked(bool locked)
{
    // Layout does not touch this colour: it stays until the next call, also when the row is given
    // another post.
    postNameLab_->setTextColor(locked ? PostCellMetrics::readTitleColor() : ui::Color::black());
}

void HotActivityPindaoTableCell2::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    if (!dataSource_)
        return;
    const Post& p = *dataSource_;
    const double w = bounds().width();
    const double h = bounds().height();
    postBg_->setFrame({10, 5, w - 20, h - 10});

    // In a row 259 high this line runs from 232 to 244, below the picture's end at 221 and inside
    // the card's bottom edge at 254.
    const ui::Rect lastLine{20, h - 27, w - 40, 12};
    userNameLab_->setText(p.userName.value_or("") + "  " + p.createTime);
    userNameLab_->setFrame(lastLine);
    praiseNumLab_->setText(QLLocalizable::localizedString("赞") + std::to_string(p.zan) + "   "
        + QLLocalizable::localizedString("评论") + std::to_string(p.replyNum));
    praiseNumLab_->setFrame(lastLine);

    const double title = getPostTitleHeightByPost(p);
    postNameLab_->setText(PostCellMetrics::trimmedTitle(p));
    postNameLab_->setFrame({20, kCardTitleTop, w - 40, title});

    // A reused row may still show an earlier post's picture, so it is hidden and given an empty
    // frame; the path below has to unhide it again.
    if (p.imageList.empty()) {
        postImgView_->setHidden(true);
        postImgView_->setFrame({});
        return;
    }
    postImgView_->setHidden(false);
    postImgView_->setFrame({10, title + kCardTitleTop + kCardTitleGap, w - 20, kCardPictureHeight});
    // Only the first picture of the list is shown, its id read as a number to build the address.
    kits::setImage(*postImgView_,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(p.imageList.front())), 640),
        postpage::rowImage("default_bg_open.png"));
}
