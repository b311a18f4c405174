/*
 * Measures and draws the card of an activity post. The static functions work out the row's height
 * from the post alone, before a cell exists, and layoutSubviews then fills and places the views
 * with the same offsets and the same title and time line helpers. The two sides have to agree: an
 * offset changed in layoutSubviews but not in getCellHeightByPost makes the picture and the bottom
 * strip overlap or drift apart. Texts, too, are set during layout, so a cell given a new post
 * needs a layout pass to show it.
 */
#include "discover/entries/HotActivityPindaoTableCell3.h"

#include "posts/public/PostCellMetrics.h"

#include "core/net/ApiUrl.h"
#include "core/util/KRNumberUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "uikit/text/LabelSize.h"

#include "base/JsonValue.h"
#include "base/Utf16.h"
#include "gfx/AttributedString.h"
#include "gfx/TextCut.h"
#include "kits/ImageCache.h"

#include <cmath>

namespace {

// Counted in UTF-16 units, so a character outside the basic plane takes two of them.
constexpr size_t kTagUnits = 4;
const gfx::Color kActivityRed = gfx::Color::rgb(230, 0, 18);
const gfx::Color kActivityDark = gfx::Color::rgb(50, 55, 62);
const gfx::Color kActivityTimeColor = gfx::Color::rgb(135, 141, 152);
// The card's text keeps this far from the screen's edges.
constexpr double kInset = 20;

std::shared_ptr<ui::Label> activityLabel(double size, gfx::Color color, gfx::TextAlignment alignment)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

// The time line at `top`: one line in the card's width, shrinking when it needs more, and as high as
// its letters need (Tibetan's are taller than the font's line); the card makes room for that height.
void placeTimeLine(ui::Label& line, double top, double width)
{
    // A starting frame one font line high; fitOneLine then adjusts the label within the given
    // width.
    line.setFrame({kInset, top, width, gfx::Font::systemFont(13).lineHeight()});
    LabelSize::fitOneLine(line, width);
    const ui::Rect fitted = line.frame();
    // Keeps the fitted size but puts the origin back at the inset and `top`, whatever the fitting
    // did to it.
    line.setFrame({kInset, top, fitted.width(), fitted.height()});
}

double timeLineHeight(const Post& post)
{
    // Measures with a throwaway label set up like activityTimeLab_ and run through the same
    // placeTimeLine, so the height equals the one layout gets when the cell is as wide as the
    // screen.
    auto line = activityLabel(13, kActivityTimeColor, gfx::TextAlignment::Left);
    line->setText(HotActivityPindaoTableCell3::activityTimeText(post));
    placeTimeLine(*line, 0, PostCellMetrics::screenWidth() - 2 * kInset);
    return line->frame().height();
}

} // namespace

std::string HotActivityPindaoTableCell3::tagText(const Post& post)
{
    const std::string& tag = post.activtyTag;
    // The literal text "null" counts as no tag, just like an empty one.
    if (tag.empty() || tag == "null")
        return {};
    if (base::utf16Length(tag) <= kTagUnits)
        return tag;
    size_t end = 0;
    // Takes whole characters while they end within the limit. Three letters followed by a two-unit
    // emoji end at 1, 2, 3 and 5, so the result is the three letters. A first character longer
    // than four units leaves `end` at 0 and gives an empty tag.
    for (const auto& character : base::composedCharacterRanges(tag)) {
        if (character.end() > kTagUnits)
            break;
        end = character.end();
    }
    return base::utf16Substring(tag, 0, end);
}

float HotActivityPindaoTableCell3::getPostTitleHeightByPost(const Post& post)
{
    // The room of the tag is always counted.
    const std::string title = "          " + PostCellMetrics::trimmedTitle(post);
    // The 40 taken from the width is the inset of 20 on both sides, matching the title's frame in
    // layoutSubviews.
    return PostCellMetrics::textHeight(
        title, gfx::Font::systemFont(16), PostCellMetrics::screenWidth() - 40, 1000, 2);
}

float HotActivityPindaoTableCell3::getCellHeightByPost(const Post& post)
{
    const double title = getPostTitleHeightByPost(post);
    const double picture = post.imageList.empty() ? 0 : kPictureHeight;
    // The parts from top to bottom: 42 above the title, 10 below it, the time line, 15, the
    // picture and a 40-high bottom strip. A title of 40, a time line of 16 and a picture give 40 +
    // 42 + 10 + 16 + 15 + 168 + 40 = 331; without the picture it is 163.
    return static_cast<float>(title + 42 + 10 + timeLineHeight(post) + 15 + picture + 40);
}

std::string HotActivityPindaoTableCell3::spanEndText(const std::string& text)
{
    if (text.empty())
        return {};
    const double seconds = TimeUtil::getTimeIntervalFromString(text);
    // Floor rounds down for times before zero as well, where the cast alone would cut toward zero:
    // -1.5 becomes -2, not -1.
    return TimeUtil::getFriendlyTime(static_cast<long long>(std::floor(seconds)));
}

std::string HotActivityPindaoTableCell3::activityTimeText(const Post& post)
{
    return QLLocalizable::localizedString("活动时间") + "：" + spanEndText(post.startTime) + "~"
        + spanEndText(post.endTime);
}

void HotActivityPindaoTableCell3::initSubviews()
{
    auto content = contentView();
    bgView_ = std::make_shared<ui::ImageView>();
    // Added first so that it lies behind the views added after it.
    content->addSubview(bgView_);
    timeLab_ = activityLabel(10, gfx::Color::rgb(171, 173, 177), gfx::TextAlignment::Center);
    content->addSubview(timeLab_);
    postTitleLab_ = activityLabel(16, kActivityDark, gfx::TextAlignment::Left);
    // No limit on the line count here; the frame's height, measured for two lines, is what bounds
    // the text.
    postTitleLab_->setNumberOfLines(0);
    // As much as the row's height measures of a huge title.
    postTitleLab_->setCharacterLimit(gfx::shownCharacters(2));
    postTitleLab_->accessibilityIdentifier = "activity-title";
    // Two lines high at most: a longer title ends in "…" on its last line.
    postTitleLab_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    content->addSubview(postTitleLab_);
    tagLab_ = activityLabel(9, gfx::Color::white(1), gfx::TextAlignment::Center);
    tagLab_->setBackgroundColor(kActivityRed);
    tagLab_->setCornerRadius(2);
    tagLab_->setClipsToBounds(true);
    tagLab_->accessibilityIdentifier = "activity-tag";
    // Added after the title, because the tag is drawn over the spaces that open the title's text.
    content->addSubview(tagLab_);
    activityTimeLab_ = activityLabel(13, kActivityTimeColor, gfx::TextAlignment::Left);
    content->addSubview(activityTimeLab_);
    postImgView_ = std::make_shared<ui::ImageView>();
    postImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    postImgView_->setClipsToBounds(true);
    content->addSubview(postImgView_);
    pindaoNameLab_ = activityLabel(13, gfx::Color::rgb(171, 173, 177), gfx::TextAlignment::Left);
    content->addSubview(pindaoNameLab_);
    prosonsLab_ = activityLabel(13, kActivityRed, gfx::TextAlignment::Center);
    content->addSubview(prosonsLab_);
    joinLab_ = activityLabel(13, kActivityRed, gfx::TextAlignment::Center);
    joinLab_->setBorderWidth(1);
    joinLab_->setBorderColor(kActivityRed);
    joinLab_->setCornerRadius(2);
    content->addSubview(joinLab_);
}

void HotActivityPindaoTableCell3::layoutSubviews()
{
    KRPostListCell::layoutSubviews();
    setBackgroundColor(gfx::Color::clear());
    contentView()->setBackgroundColor(gfx::Color::clear());
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    const double w = bounds().width();
    const double h = bounds().height();
    // May be null; the texts then become empty and the tag and picture are hidden.
    const Post* post = this->post().get();

    // Starts below the 32-high strip of the post's time and ends 1 above the cell's bottom: for h
    // = 331 it is 298 high and ends at 330.
    bgView_->setFrame({8, 32, w - 16, h - 33});
    bgView_->setBackgroundColor(gfx::Color::white(1));
    bgView_->setCornerRadius(2);
    bgView_->setBorderWidth(0.5);
    bgView_->setBorderColor(gfx::Color::rgb(181, 181, 182));
    bgView_->setClipsToBounds(true);

    timeLab_->setFrame({0, 0, w, 32});
    timeLab_->setText(post ? post->createTime : "");

    const std::string tag = post ? tagText(*post) : "";
    if (!tag.empty()) {
        tagLab_->setHidden(false);
        tagLab_->setText(tag);
        tagLab_->setFrame({20, 44, 38, 15});
    } else {
        // A reused cell may still show the previous post's tag, so the case without one has to
        // hide it explicitly.
        tagLab_->setHidden(true);
        tagLab_->setFrame({});
    }

    const double titleHeight = post ? getPostTitleHeightByPost(*post) : 0;
    const std::string title = post ? PostCellMetrics::trimmedTitle(*post) : "";
    // The leading spaces push the first line past the tag, which covers 20 to 58. Without a tag
    // they are dropped, though the measured height still counts them.
    postTitleLab_->setText(tag.empty() ? title : "          " + title);
    postTitleLab_->setFrame({20, 42, w - 40, titleHeight});

    activityTimeLab_->setText(post ? activityTimeText(*post) : "");
    // 52 is the title's top of 42 plus the gap of 10 counted in getCellHeightByPost.
    placeTimeLine(*activityTimeLab_, titleHeight + 52, w - 2 * kInset);
    const double line = activityTimeLab_->frame().height();

    if (post && !post->imageList.empty()) {
        postImgView_->setHidden(false);
        // With a title of 40 and a time line of 16 the picture starts at 40 + 52 + 16 + 15 = 123
        // and ends at 291, just where the bottom strip of a 331-high cell begins.
        postImgView_->setFrame({20, titleHeight + 52 + line + 15, w - 40, kPictureHeight});
        const std::string url = ApiUrl::getImageUrlStrFromID(
            base::longLongValue(base::Json(post->imageList.front())), 600, 1200, 1);
        // Layout runs many times for one post; without this check each pass would request the
        // picture again.
        if (url != pictureUrl_) {
            pictureUrl_ = url;
            kits::setImage(
                *postImgView_, url, gfx::Image::named("default_bg_open.png").value_or(gfx::Image()));
        }
    } else {
        postImgView_->setHidden(true);
        postImgView_->setFrame({});
        // Forgotten so that the next post with a picture requests it anew, even if its address is
        // the same as before.
        pictureUrl_.clear();
    }

    pindaoNameLab_->setFrame({20, h - 40, 100, 40});
    pindaoNameLab_->setText(post ? post->pindaoName : "");

    prosonsLab_->setFrame({0, 0, 100, 40});
    prosonsLab_->setCenter({w / 2, h - 20});
    gfx::AttributedString persons(KRNumberUtil::shortStringByInteger(post ? post->readNum : 0)
        + QLLocalizable::localizedString("人想参加"));
    const size_t length = persons.length();
    persons.addFont(gfx::Font::systemFont(13), {0, length});
    persons.addForegroundColor(kActivityRed, {0, length});
    // Colours the last four units dark and leaves the count red: in "12人想参加" the length is 6 and
    // the range is {2, 4}. The check keeps the unsigned subtraction from wrapping on a shorter
    // text.
    if (length >= 4)
        persons.addForegroundColor(kActivityDark, {length - 4, 4});
    prosonsLab_->setAttributedText(std::move(persons));

    // Centred in the 40-high strip, with 8 above and 8 below, and ending at w - 85 + 65 = w - 20,
    // the card's inset.
    joinLab_->setFrame({w - 85, h - 32, 65, 24});
    joinLab_->setText(QLLocalizable::localizedString("立即参与"));
}
