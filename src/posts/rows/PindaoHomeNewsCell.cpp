/*
 * Measures and lays out a news row whose shape depends on its number of pictures. The static
 * height methods let a list size the row before any cell exists, and they share their widths, font
 * and two-line limit with the layout, so a change to one side needs the same change to the other.
 * setDataSource hands the post over, and layoutSubviews then fills every view from it, working up
 * from the bottom edge for the author line and down from the top for title and pictures. Selecting
 * the row records the post and greys its title at once.
 */
#include "posts/rows/PindaoHomeNewsCell.h"

#include "posts/public/PostCellMetrics.h"
#include "posts/rows/PostRowParts.h"

#include "core/net/ApiUrl.h"
#include "core/util/JoinWords.h"
#include "core/util/KRNumberUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/text/LabelSize.h"

#include "base/JsonValue.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNewsTitleFontSize = 14;
constexpr double kInfoFontSize = 12;
constexpr double kPictureShare = 0.3333;
constexpr double kPictureAspect = 0.64349;
constexpr size_t kMaxPictures = 3;
// Space under the title or picture for the author line.
constexpr float kBottomBand = 38;
// The author line's height, its name's widest, and how far its facts shrink.
constexpr double kInfoLineHeight = 13;
constexpr double kNameWidth = 120;
constexpr double kInfoMinimumScale = 0.75;

gfx::Font titleFont()
{
    return gfx::Font::systemFont(kNewsTitleFontSize);
}

// Two lines is also the title label's limit; a different number here would make the row's height
// disagree with the text drawn in it.
float titleHeightWithin(const Post& post, double width)
{
    return PostCellMetrics::textHeight(PostCellMetrics::trimmedTitle(post), titleFont(), width, 1000, 2);
}

// The 20 is the margin of 10 on either side, matching the title's x of 10.
double contentWidth()
{
    return PostCellMetrics::screenWidth() - 20.0f;
}

gfx::Image placeholder()
{
    return gfx::Image::named("default_bg_open.png").value_or(gfx::Image());
}

} // namespace

// The 26 is both margins of 10 and two gaps of about 3 between three pictures. On a 320-point
// screen this gives about 98, and a height of about 63.
double PindaoHomeNewsCell::pictureWidth()
{
    return kPictureShare * (PostCellMetrics::screenWidth() - 26.0f);
}

double PindaoHomeNewsCell::pictureHeight()
{
    return pictureWidth() * kPictureAspect;
}

float PindaoHomeNewsCell::getPostTitleHeightByPost(const Post& post)
{
    return titleHeightWithin(post, contentWidth());
}

float PindaoHomeNewsCell::getPostTitleHeightWithOneImageByPost(const Post& post)
{
    return titleHeightWithin(post, contentWidth() - pictureWidth() - 10);
}

// Must agree with the frames set in displayPostTitleAndPostImageByPost. On a 320-point screen with
// a title 34 high, the row is 82 without pictures, about 111 with one or two, and about 155 with
// three or more. In the middle case the picture alone sets the height, as the title beside it has
// two lines at most.
float PindaoHomeNewsCell::getCellHeightByPost(const Post& post)
{
    size_t pictures = post.imageList.size();
    if (pictures == 0)
        return getPostTitleHeightByPost(post) + 10 + kBottomBand;
    if (pictures < kMaxPictures)
        return static_cast<float>(pictureHeight() + 10 + kBottomBand);
    return static_cast<float>(getPostTitleHeightByPost(post) + 10 + 10 + pictureHeight() + kBottomBand);
}

std::string PindaoHomeNewsCell::postInfoText(const Post& post)
{
    return joinWords({QLLocalizable::localizedString("粉丝"), KRNumberUtil::shortStringByInteger(post.zan)})
        + "  " + QLLocalizable::localizedString("评论") + KRNumberUtil::shortStringByInteger(post.replyNum)
        + "  " + post.createTime;
}

void PindaoHomeNewsCell::initSubviews()
{
    postFlagIv = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 18, 18));

    postTitleLabel = std::make_shared<ui::Label>();
    postTitleLabel->setFont(titleFont());
    postTitleLabel->setTextColor(gfx::Color::rgb(50, 50, 50));
    postTitleLabel->setNumberOfLines(2);
    postTitleLabel->accessibilityIdentifier = "news-row-title";

    const gfx::Color lightGray = gfx::Color::white(2.0 / 3.0);
    userNameLabel = std::make_shared<ui::Label>();
    userNameLabel->accessibilityIdentifier = "member-name";
    userNameLabel->setFont(gfx::Font::systemFont(kInfoFontSize));
    userNameLabel->setTextColor(lightGray);
    userNameLabel->setNumberOfLines(1);
    userNameLabel->setBackgroundColor(gfx::Color::clear());

    postInfoLabel = std::make_shared<ui::Label>();
    postInfoLabel->setFont(gfx::Font::systemFont(kInfoFontSize));
    postInfoLabel->setTextColor(lightGray);
    postInfoLabel->setNumberOfLines(1);
    postInfoLabel->adjustsFontSizeToFitWidth = true;
    postInfoLabel->minimumScaleFactor = kInfoMinimumScale;

    managerBtn = ui::Button::make();
    // If the bundle lacks the image, the button is still made and placed, just without a picture.
    if (auto more = gfx::Image::named(wire("更多操作_评论_查看话题.png"))) {
        managerBtn->setImage(*more, ui::StateNormal);
        managerBtn->setImage(*more, ui::StateHighlighted);
    }
    managerBtn->setImageEdgeInsets({3, 3, 0, 0});

    lineImgView = std::make_shared<ui::ImageView>();
    lineImgView->setBackgroundColor(gfx::Color::rgb(230, 230, 230));

    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             postFlagIv, postTitleLabel, userNameLabel, postInfoLabel, managerBtn, lineImgView})
        addSubview(view);
}

void PindaoHomeNewsCell::setDataSource(std::shared_ptr<Post> post)
{
    // Copied before the move: the other order would leave dataSource empty.
    dataSource = post;
    setPost(std::move(post));
}

void PindaoHomeNewsCell::lockedByPost(Post& post)
{
    post.recordLocked();
    // Set here directly so that the grey shows without waiting for the next layout pass, which
    // picks the colour from isLocked.
    postTitleLabel->setTextColor(PostCellMetrics::readTitleColor());
}

void PindaoHomeNewsCell::setSelected(bool selected, bool animated)
{
    KRPostListCell::setSelected(selected, animated);
    // Deselecting does not undo the mark, and a cell that has no post yet is skipped.
    if (selected && post())
        lockedByPost(*post());
}

void PindaoHomeNewsCell::displayPostTitleAndPostImageByPost(const Post& post)
{
    // This runs on every layout pass, so the pictures of the pass before must go first or they
    // would pile up under the new ones.
    for (const auto& view : postImages)
        view->removeFromSuperview();
    postImages.clear();

    postTitleLabel->setText(PostCellMetrics::trimmedTitle(post));
    const double width = contentWidth();
    const double pw = pictureWidth();
    const double ph = pictureHeight();
    const size_t pictures = post.imageList.size();
    const float titleHeight = getPostTitleHeightByPost(post);

    // Asks for an image twice as wide as its view, cut to a whole number: 97.99 points become 195.
    // The index must be below the size of imageList, which the branches below ensure.
    auto addPicture = [&](size_t index, gfx::Rect frame) {
        auto view = std::make_shared<ui::ImageView>(frame);
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        kits::setImage(*view,
            ApiUrl::getImageUrlStrFromID(
                base::longLongValue(base::Json(post.imageList[index])), static_cast<int32_t>(2 * pw)),
            placeholder());
        addSubview(view);
        postImages.push_back(std::move(view));
    };

    if (pictures == 0) {
        postTitleLabel->setFrame({10, 10, width, titleHeight});
    } else if (pictures < kMaxPictures) {
        // One or two pictures both show just the first. With a content width of 300 and a picture
        // of 98, the title gets 192 and the picture runs from 212 to 310, ending at the right
        // margin.
        postTitleLabel->setFrame({10, 10, width - pw - 10, getPostTitleHeightWithOneImageByPost(post)});
        addPicture(0, {postTitleLabel->frame().maxX() + 10, 10, pw, ph});
    } else {
        postTitleLabel->setFrame({10, 10, width, titleHeight});
        // The distance from one picture's left edge to the next: the width left over by three
        // pictures is split into two gaps. For 300 and 97.99 that is about 3 + 98 = 101, so the
        // pictures start at 10, 111 and 212.
        const float step = static_cast<float>((width - 3 * pw) * 0.5 + pw);
        for (size_t i = 0; i < kMaxPictures; ++i)
            addPicture(
                i, {static_cast<double>(step) * static_cast<double>(i) + 10, 10 + titleHeight + 10, pw, ph});
    }
}

void PindaoHomeNewsCell::layoutSubviews()
{
    KRPostListCell::layoutSubviews();
    const std::shared_ptr<Post>& shown = post();
    // Without a post the views keep whatever they showed before.
    if (!shown)
        return;
    const double w = bounds().width();
    const double h = bounds().height();

    postFlagIv->setImage(Post::imageByPostFlag(shown->flag).value_or(gfx::Image()));
    // The facts come first: the name as wide as its words (120 points at most) in what the facts
    // leave it shrunk to their smallest, the facts in the rest of the line, shrinking when they need
    // more; both as high as their letters (Tibetan's are taller).
    postInfoLabel->setText(postInfoText(*shown));
    // The factor is the same one the label was given as its minimum scale, so the room kept here
    // is room the text can really shrink into.
    const double factsLeast = std::ceil(postInfoLabel->sizeThatFits({}).width * kInfoMinimumScale);
    // The 10, 30 and 10 are the left margin, the space kept at the right for the button, and the
    // gap between name and facts. In a row 320 wide, facts of 240 need at least 180, which leaves
    // the name 90; facts of 160 need 120, and the name stops at its limit of 120. The lower bound
    // keeps a very narrow row from giving a negative width.
    const double nameWidest = std::clamp(w - 10 - 30 - 10 - factsLeast, 0.0, kNameWidth);
    userNameLabel->setText(PostRowParts::authorName(*shown));
    userNameLabel->setFrame({10, h - 23, nameWidest, kInfoLineHeight});
    LabelSize::fitOneLine(*userNameLabel, nameWidest);
    const double nameRight = userNameLabel->frame().maxX();
    // Has to follow the fitting of the name, whose right edge decides where the facts begin. A
    // name ending at 70 in a row of 320 leaves them 210.
    postInfoLabel->setFrame({nameRight + 10, h - 23, w - nameRight - 10 - 30, kInfoLineHeight});
    postInfoLabel->setTextAlignment(gfx::TextAlignment::Right);
    LabelSize::growToShowLetters(*postInfoLabel);
    managerBtn->setFrame({PostCellMetrics::screenWidth() - 40.0, h - 40, 40, 40});
    lineImgView->setFrame({0, h - 0.5, w, 0.5});
    displayPostTitleAndPostImageByPost(*shown);
    // Set on every pass, so a cell that goes from a read post to an unread one does not keep the
    // grey.
    postTitleLabel->setTextColor(shown->isLocked ? PostCellMetrics::readTitleColor() : gfx::Color::black());
}
