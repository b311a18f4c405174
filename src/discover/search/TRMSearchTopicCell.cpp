/*
 * Shows one found topic as a row: channel icon and name, title with the searched word marked, text
 * preview, a badge and the two counts. configure passes the topic to setTopic, which fills the
 * views and decides which badge is hidden, and then marks the word. layoutSubviews stacks the
 * visible parts from top to bottom, reading the hidden flags and button titles, so setTopic has to
 * settle these before the layout pass.
 */
#include "discover/public/TRMSearchTopicCell.h"

#include "core/net/ApiUrl.h"
#include "core/util/KRNumberUtil.h"
#include "core/util/QLLocalizable.h"
#include "richtext/core/Extention.h"
#include "uikit/controls/BadgeStyle.h"

#include "base/JsonValue.h"
#include "base/Text.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"

#include <initializer_list>

namespace {

constexpr double kMargin = 15;
constexpr double kGap = 5;

std::shared_ptr<ui::Button> markButton(const char* title, const char* picture, const ui::Color& colour)
{
    auto button = uikit::makeBadge(localized(title), 8.5, colour, picture);
    // The badge is a button for its looks only; without interaction a tap on it counts as a tap on
    // the row.
    button->setUserInteractionEnabled(false);
    return button;
}

std::shared_ptr<KRPostListButton> countButton()
{
    auto button = KRPostListButton::make();
    button->titleLabel()->setFont(gfx::Font::systemFont(10));
    button->setTitleColor(ui::Color::rgb(159, 160, 160));
    button->setUserInteractionEnabled(false);
    return button;
}

} // namespace

TRMSearchTopicCell::TRMSearchTopicCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    initSubviews();
}

void TRMSearchTopicCell::initSubviews()
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparator(ui::TableViewCellSeparatorStyle::None, ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::white(1));

    headBtn_ = ui::Button::make();
    headBtn_->setCornerRadius(9);
    headBtn_->setClipsToBounds(true);
    // Set here as well as in the layout pass, because setTopic takes the picture's size from this
    // width and can run before the first layout.
    headBtn_->setFrame({kMargin, 10, 22, 22});

    channelTitleLabel_ = std::make_shared<ui::Label>();
    channelTitleLabel_->accessibilityIdentifier = "channel-name";
    channelTitleLabel_->setFont(gfx::Font::systemFont(12));
    channelTitleLabel_->setTextColor(ui::Color::rgb(114, 113, 113));

    topicTitleLabel_ = std::make_shared<TRMKeywordLabel>();
    topicTitleLabel_->setFont(gfx::Font::systemFont(15));
    topicTitleLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    topicTitleLabel_->setNumberOfLines(2);
    topicTitleLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    topicTitleLabel_->accessibilityIdentifier = "found-topic-title";
    topicTitleLabel_->setKeyWordColor(ui::Color::rgb(255, 0, 0));
    topicTitleLabel_->setKeyWordFont(gfx::Font::systemFont(15));

    topicContentLabel_ = std::make_shared<ui::Label>();
    topicContentLabel_->setFont(gfx::Font::systemFont(12));
    topicContentLabel_->setTextColor(ui::Color::rgb(153, 153, 153));
    topicContentLabel_->setNumberOfLines(2);
    topicContentLabel_->accessibilityIdentifier = "found-topic-text";

    setTopBtn_ = markButton("置顶", wire("置顶.png"), ui::Color::rgb(255, 81, 38));
    eliteBtn_ = markButton("精华", wire("精华.png"), ui::Color::rgb(243, 152, 0));
    praiseBtn_ = countButton();
    replyBtn_ = countButton();

    auto line = std::make_shared<ui::View>();
    line->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    // Kept weakly by the member: the content view owns the line once the loop below has added it,
    // and until then the local pointer does.
    lineView_ = line;

    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{headBtn_, channelTitleLabel_,
             topicTitleLabel_, topicContentLabel_, setTopBtn_, eliteBtn_, praiseBtn_, replyBtn_, line})
        contentView()->addSubview(view);
}

void TRMSearchTopicCell::configure(const FoundTopicRow& row)
{
    setTopic(row.topic);
    // The test reads the raw subject while the label shows trimmedSubject(). They may differ, but
    // setKeyWord searches the shown text itself and marks nothing if the word is not in it.
    if (topic_ && (!topic_->subject || TRMKeywordLabel::contains(*topic_->subject, row.word)))
        topicTitleLabel_->setKeyWord(row.word);
}

void TRMSearchTopicCell::setTopic(std::shared_ptr<TRMSearchTopicModel> topic)
{
    topic_ = std::move(topic);
    // Every line below reads the topic, so a null one stops here.
    if (!topic_)
        return;
    // The whole picture fills the icon: an image would show at its pixel size, cut to its middle.
    kits::setBackgroundImage(*headBtn_,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(topic_->kind_img_id)),
            static_cast<int32_t>(headBtn_->frame().width() * 2)),
        ui::StateNormal, gfx::Image::named("nm.png").value_or(gfx::Image()));
    channelTitleLabel_->setText(topic_->bbs_kind);
    topicTitleLabel_->setText(topic_->trimmedSubject());
    const std::string shown = topic_->shownContent();
    if (shown.empty())
        topicContentLabel_->setText("");
    else
        // A preview of two lines runs its paragraphs on, so that a longer text ends in "…".
        topicContentLabel_->setAttributedText(Extention::stringWithText(base::replaceAll(shown, "\n", " ")));
    // The lowest bit of the flag decides for the top badge, and that badge shuts out the other. A
    // flag of 1 or 3 shows the top badge alone; a flag of 2 shows the elite badge, provided
    // stringByTopicFlag gives some text for it.
    const std::string mark = TRMSearchTopicModel::stringByTopicFlag(topic_->tj_flag);
    setTopBtn_->setHidden(!(topic_->tj_flag & 1));
    eliteBtn_->setHidden(mark.empty() || (topic_->tj_flag & 1));
    praiseBtn_->setTitle(KRNumberUtil::shortStringByString(topic_->praise_num) + localized("赞"));
    replyBtn_->setTitle(KRNumberUtil::shortStringByString(topic_->reply_num) + localized("评论"));
    setNeedsLayout();
}

// Each visible part starts kGap under the one before, and a hidden part takes no room. With a
// title 18 high and a text 30 high, the title spans 37 to 55, the text 60 to 90 and the counts
// start at 95; without the title the text spans 37 to 67 and the counts start at 72. The row's own
// height comes from elsewhere, on the results page from the topic's topicCellHeight(), so wider
// gaps here do not make the row taller.
void TRMSearchTopicCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    headBtn_->setFrame({kMargin, 10, 22, 22});
    channelTitleLabel_->sizeToFit();
    const ui::Rect head = headBtn_->frame();
    ui::Rect name = channelTitleLabel_->frame();
    // Centred on the icon, whose middle is 10 + 11 = 21: a name 14 high starts at 14. Its left
    // edge is 15 + 22 + 5 = 42.
    channelTitleLabel_->setFrame(
        {head.maxX() + kGap, head.midY() - name.height() / 2, name.width(), name.height()});

    // The lower edge of what has been placed so far; each visible part moves it down.
    double bottom = head.maxY();
    const bool hasSubject = topic_ && topic_->subject && !topic_->subject->empty();
    topicTitleLabel_->setHidden(!hasSubject);
    if (hasSubject) {
        // Measured with the font size the label was given in initSubviews; the two have to change
        // together, or the frame no longer fits the lines.
        const double h = getHeightOfPartOfTopic(*topic_->subject, gfx::Font::systemFont(15));
        topicTitleLabel_->setFrame({kMargin, bottom + kGap, width - 2 * kMargin, h});
        bottom = topicTitleLabel_->frame().maxY();
    }
    const bool hasText = topic_ && !topic_->shownContent().empty();
    topicContentLabel_->setHidden(!hasText);
    if (hasText) {
        const double h = getHeightOfPartOfTopic(topic_->measuredContent(), gfx::Font::systemFont(12));
        topicContentLabel_->setFrame({kMargin, bottom + kGap, width - 2 * kMargin, h});
        bottom = topicContentLabel_->frame().maxY();
    }

    const double y = bottom + kGap;
    // The left edge of the next item in the bottom line. Hidden badges do not move it, so without
    // a badge the counts begin at the margin.
    double x = kMargin;
    // The badges take their words' width and their letters' height, centred on the counts' line.
    if (!setTopBtn_->isHidden())
        x = uikit::placeBadge(*setTopBtn_, x, y + 6).maxX() + 4;
    // The y + 6 is the middle of the counts, which are 12 high. A badge ending at 41 puts the
    // counts at 49 after this one, or at 45 after the top badge.
    if (!eliteBtn_->isHidden())
        x = uikit::placeBadge(*eliteBtn_, x, y + 6).maxX() + 8;
    // The width follows the title set in setTopic, so the reply count moves right as the praise
    // count grows.
    praiseBtn_->setFrame({x, y, praiseBtn_->buttonTitleWidth() + 1, 12});
    replyBtn_->setFrame({praiseBtn_->frame().maxX() + kGap, y, replyBtn_->buttonTitleWidth() + 5,
        praiseBtn_->frame().height()});
    // The line is reached through a weak pointer and is skipped if its view is gone.
    if (auto line = lineView_.lock())
        line->setFrame({kMargin, bounds().height() - 0.5, width - 2 * kMargin, 0.5});
}
