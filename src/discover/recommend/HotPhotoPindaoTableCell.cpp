/*
 * Draws a row of one or two post pictures with a white strip near the bottom, the post's title on
 * its left and the like and comment counts on its right. Storing a post changes nothing on screen
 * by itself: it asks for a layout pass, and that pass writes the texts, sizes the labels and
 * rebuilds the pictures. The strip and labels are made once at construction and reused, while the
 * picture views are thrown away and made again by each pass.
 */
#include "discover/public/HotPhotoPindaoTableCell.h"

#include "core/net/ApiUrl.h"
#include "core/util/KRNumberUtil.h"
#include "core/util/QLLocalizable.h"
#include "richtext/core/Extention.h"
#include "uikit/text/LabelSize.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

// Two pictures share the row with this gap between them.
constexpr double kPhotoRowGap = 2;

// Falls back to an empty image when the resource can't be loaded, so callers need no check.
gfx::Image photoRowPlaceholder()
{
    return gfx::Image::named("default_bg_open.png").value_or(gfx::Image());
}

} // namespace

HotPhotoPindaoTableCell::HotPhotoPindaoTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    initSubviews();
}

void HotPhotoPindaoTableCell::initSubviews()
{
    postTitleBg_ = std::make_shared<ui::ImageView>(gfx::Rect{});
    postTitleBg_->setBackgroundColor(ui::Color::white(1));

    postTitleLabel_ = std::make_shared<ui::Label>();
    postTitleLabel_->setFont(gfx::Font::systemFont(14));
    postTitleLabel_->setTextColor(ui::Color::rgb(50, 55, 62));
    postTitleLabel_->setNumberOfLines(1);
    postTitleLabel_->accessibilityIdentifier = "picture-row-title";

    postInfo_ = std::make_shared<ui::Label>();
    postInfo_->setFont(gfx::Font::systemFont(12));
    postInfo_->setTextColor(ui::Color::rgb(171, 173, 177));
    postInfo_->setNumberOfLines(1);
    postInfo_->accessibilityIdentifier = "picture-row-facts";

    // The strip goes in first so that the two labels lie over it.
    for (const auto& view :
        std::initializer_list<std::shared_ptr<ui::View>>{postTitleBg_, postTitleLabel_, postInfo_})
        addSubview(view);
}

void HotPhotoPindaoTableCell::setDataSource(std::shared_ptr<Post> post)
{
    // The labels and pictures keep showing the previous post until the layout pass runs; a null
    // post is allowed and blanks the row there.
    dataSource_ = std::move(post);
    setNeedsLayout();
}

std::string HotPhotoPindaoTableCell::titleText(const Post& post)
{
    // An empty title counts as a missing one, and so does an empty text below it.
    if (post.title && !post.title->empty())
        return *post.title;
    if (post.content && !post.content->empty())
        return *post.content;
    return QLLocalizable::localizedString("天空");
}

std::string HotPhotoPindaoTableCell::infoText(const Post& post)
{
    return QLLocalizable::localizedString("赞") + KRNumberUtil::shortStringByInteger(post.zan) + "  "
        + QLLocalizable::localizedString("评论") + KRNumberUtil::shortStringByInteger(post.replyNum);
}

void HotPhotoPindaoTableCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The strip spans h - 38 to h - 8. Both labels end at h - 15 (30 less 15, 28 less 13), so
    // their bottoms line up inside it.
    postTitleBg_->setFrame({0, h - 38, w, 30});
    postInfo_->setTextAlignment(gfx::TextAlignment::Right);
    if (!dataSource_) {
        // A row without a post shows nothing of the one it showed before.
        postTitleLabel_->setText("");
        postInfo_->setText("");
        postTitleLabel_->setFrame({5, h - 30, w - 108, 15});
        postInfo_->setFrame({w - 103, h - 28, 95, 13});
        // Passing a default post takes the usual path, which removes the old picture views.
        showPostImageByPost(Post());
        return;
    }
    // The counts show whole, as wide as their words in the member's language (95 at least); the
    // title takes the rest of the line and ends in "…".
    postInfo_->setText(infoText(*dataSource_));
    // At w = 320, counts measuring 120.3 get 121 and leave the title 186, from x = 5 to 191, where
    // the counts begin. Counts measuring 70 get the minimum of 95. Counts measuring 300 are cut to
    // 260, which still leaves the title 47.
    const double infoWidth
        = std::min(w - 60, std::max(95.0, std::ceil(postInfo_->sizeThatFits({0, 0}).width)));
    postInfo_->setFrame({w - 8 - infoWidth, h - 28, infoWidth, 13});
    LabelSize::growToShowLetters(*postInfo_);
    postTitleLabel_->setFrame({5, h - 30, std::max(0.0, w - 8 - infoWidth - 5), 15});
    // A post without a title is named by its text, faces drawn.
    gfx::AttributedString title = Extention::stringWithText(
        titleText(*dataSource_), postTitleLabel_->font(), postTitleLabel_->textColor());
    // The truncation is set on the attributed text itself, over its whole length.
    title.addParagraphStyle({.lineBreakMode = gfx::LineBreakMode::TruncateTail}, {0, title.length()});
    postTitleLabel_->setAttributedText(std::move(title));
    LabelSize::growToShowLetters(*postTitleLabel_);
    showPostImageByPost(*dataSource_);
}

void HotPhotoPindaoTableCell::showPostImageByPost(const Post& post)
{
    // Layout can run many times for one post; without this removal each pass would stack new
    // pictures on the old ones.
    for (const auto& view : postImages_)
        view->removeFromSuperview();
    postImages_.clear();

    const double w = bounds().width();
    auto addPicture = [&](const std::string& imageId, gfx::Rect frame, int32_t askedWidth) {
        auto view = std::make_shared<ui::ImageView>(frame);
        // Filling can overflow the frame when the proportions differ, so clipping keeps a picture
        // out of its neighbour and the gap.
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        // Made anew on every pass: the picture cache answers the repeated address.
        kits::setImage(*view,
            ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(imageId)), askedWidth),
            photoRowPlaceholder());
        addSubview(view);
        // Remembered so that the next pass can remove it.
        postImages_.push_back(std::move(view));
    };

    if (post.imageList.size() >= 2) {
        // At w = 320, half is 161 and width 159: the pictures cover 0 to 159 and 161 to 320,
        // leaving the gap of 2. Each is asked for at 318, twice its drawn width. Pictures after
        // the second are ignored.
        const double half = (w + kPhotoRowGap) / 2;
        const double width = half - kPhotoRowGap;
        for (size_t i = 0; i < 2; ++i)
            addPicture(post.imageList[i], {static_cast<double>(i) * half, 0, width, kPictureHeight},
                static_cast<int32_t>(2 * width));
    } else if (post.imageList.size() == 1) {
        addPicture(post.imageList[0], {0, 0, w, kPictureHeight}, static_cast<int32_t>(w));
    }
}
