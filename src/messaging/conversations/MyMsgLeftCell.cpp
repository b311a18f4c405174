/*
 * Draws one message of a conversation as a table row, for either side. A caller sets the chat and
 * calls updateUI, which fills the views and picks the bubble's look; layoutSubviews then places
 * them from ChatBubbleLayout::make, which works on numbers alone. The message's elements decide
 * the form: a voice clip anywhere wins, otherwise the last element makes it a picture or a text
 * bubble. Cells are reused, so each update has to undo what the previous message left behind.
 */
#include "messaging/conversations/MyMsgLeftCell.h"

#include "richtext/core/KRCoreTextRegularMatch.h"
#include "uikit/text/LabelSize.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBubbleFontSize = KRChat::kFontSize;
constexpr double kHeadSide = 35;
const ui::Color kHeadBorder = ui::Color::rgb(200, 200, 200);
// The picture an incoming picture bubble shows when the message gave no sizes.
constexpr double kUnsizedPicture = 100;

gfx::Image bubbleImage(const char* name)
{
    // Stretched at the one point 40 from the left and 31 from the top.
    const gfx::Image image = gfx::Image::named(name).value_or(gfx::Image());
    const gfx::Size size = image.size();
    return image.stretchable({31, 40, std::max(size.height - 32, 0.0), std::max(size.width - 41, 0.0)});
}

bool hasVoice(const KRCoreTextArray& elements)
{
    return std::any_of(elements.begin(), elements.end(),
        [](const auto& element) { return element && element->kind == KRCoreTextRegularMatch::Voice; });
}

int64_t pictureIdOf(const KRCoreText& element)
{
    return KRCoreTextRegularMatch::pictureIdFromTag(element.string).value_or(0);
}

// A picture's stored side under "w<id>" or "h<id>"; 0 when absent, not a number or not finite.
double pictureSide(const base::Json& sizes, char side, int64_t id)
{
    const double value = base::doubleValue(sizes, std::string(1, side) + std::to_string(id));
    return std::isfinite(value) && value > 0 ? value : 0;
}

// Scales a picture bubble down, keeping its shape, so it stays inside its row.
void fitHeight(gfx::Rect& bubble, double rowHeight)
{
    // With a row 100 high and a bubble at 25 there is room for 75, so a 150 by 150 picture becomes
    // 75 by 75. The height check below also keeps the division away from zero.
    const double room = rowHeight - bubble.y();
    if (bubble.height() <= room || bubble.height() <= 0)
        return;
    const double scale = std::max(room, 0.0) / bubble.height();
    bubble.size.width *= scale;
    bubble.size.height *= scale;
}

} // namespace

double ChatBubbleLayout::measuredTextWidth(const KRChat& chat)
{
    if (!chat.msg)
        return 0;
    return gfx::measureText(chat.laidOutMsg(), gfx::Font::systemFont(kBubbleFontSize), {0, 0}).width;
}

ChatBubbleLayout ChatBubbleLayout::make(const KRChat& chat, bool own, double S, double W, double tw)
{
    ChatBubbleLayout layout;
    // R is the width the text was wrapped to and tw its width on one line, so comparing them tells
    // whether a bubble can shrink to a short text.
    const double R = chat.rect.width();
    const double h = chat.rect.height();
    const double rowHeight = chat.rowHeight();
    const auto& elements = chat.regularMatchArray;
    layout.time = {S / 2 - 80, 0, 160, 20};
    layout.head = own ? gfx::Rect{W - 11 - kHeadSide, 30, kHeadSide, kHeadSide}
                      : gfx::Rect{11, 25, kHeadSide, kHeadSide};
    // With several pictures the last one's id stays.
    for (const auto& element : elements)
        if (element && element->kind == KRCoreTextRegularMatch::Picture)
            layout.imageId = pictureIdOf(*element);

    // Returns before the element loop, so a voice message with a picture after the clip is still
    // laid out as voice.
    if (hasVoice(elements)) {
        layout.voice = true;
        layout.content = {66, 35, R, h};
        // Around the clip and its progress line as a text bubble is around its text: the clip's closing
        // line feed no longer lends it a blank line of room.
        layout.bubble = {50, 20, R + 40, h + 22};
        return layout;
    }
    if (own)
        layout.content
            = tw <= R + 35 ? gfx::Rect{W - tw - 65, 35, tw, h} : gfx::Rect{W - 30 - R - 35, 30, R + 35, h};
    // Each element overwrites the bubble, so the last one that is not null decides. Own content is
    // set before the loop because it depends on the widths alone.
    for (const auto& element : elements) {
        if (!element)
            continue;
        layout.picture = element->kind == KRCoreTextRegularMatch::Picture;
        if (!layout.picture) {
            if (own) {
                // For W = 320 and tw = 100 the bubble runs from 135 to 270 and the content from
                // 155 to 255: 20 points of room on the left and 15 on the right, towards the head.
                layout.bubble = tw <= R ? gfx::Rect{W - 50 - tw - 35, 22, tw + 35, h + 22}
                                        : gfx::Rect{W - 50 - R - 35, 20, R + 35, h + 22};
            } else {
                layout.content = {66, 35, R, h};
                // With R = 180, a text 100 wide gets a bubble of 140, and one of 400 stops at 215.
                layout.bubble = {50, 20, tw > R + 5 ? R + 35 : tw + 40, h + 22};
            }
            continue;
        }
        const int64_t id = pictureIdOf(*element);
        double w = pictureSide(chat.imageWHs, 'w', id);
        double hh = pictureSide(chat.imageWHs, 'h', id);
        if (own) {
            // Without both sides there is no shape to keep, so the bubble takes the text's size.
            // Otherwise a picture wider than R is scaled: 360 by 240 with R = 180 becomes 180 by
            // 120.
            if (hh <= 0 || w <= 0)
                layout.bubble = {S - 55 - R, 20, R, h + 22};
            else
                layout.bubble
                    = R < w ? gfx::Rect{S - R - 50, 30, R, R * hh / w} : gfx::Rect{S - w - 50, 30, w, hh};
        } else {
            if (hh <= 0 || w <= 0)
                w = hh = kUnsizedPicture;
            layout.bubble = w <= R + 5 ? gfx::Rect{50, 25, w, hh} : gfx::Rect{50, 25, R, hh * R / w};
        }
        // The row's height comes from the measured text, not from the picture's sizes, so a tall
        // picture would otherwise run into the next row.
        fitHeight(layout.bubble, rowHeight);
    }
    return layout;
}

MyMsgLeftCell::MyMsgLeftCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    initSubviews();
}

MyMsgRightCell::MyMsgRightCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : MyMsgLeftCell(style, std::move(reuseIdentifier))
{
    // The base constructor has already put its own bubble image here. It could not have used
    // bubbleImageName() for this, as a virtual call during base construction does not reach this
    // class.
    msgView()->setBackgroundImage(bubbleImage(kBubbleImage), ui::StateNormal);
    timeLabel()->setTextAlignment(gfx::TextAlignment::Center);
}

void MyMsgLeftCell::initSubviews()
{
    headButton_ = ui::Button::make(ui::ButtonType::Custom, {});
    headButton_->setBorderWidth(0.5);
    headButton_->setBorderColor(kHeadBorder);
    addSubview(headButton_);

    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(gfx::Font::systemFont(12));
    timeLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(timeLabel_);

    msgView_ = ui::Button::make(ui::ButtonType::Custom, {});
    msgView_->setBackgroundImage(bubbleImage(kBubbleImage), ui::StateNormal);
    msgView_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickImage(); });
    addSubview(msgView_);

    contentTextView_ = std::make_shared<KRCoreTextView>();
    contentTextView_->setFontSize(kBubbleFontSize);
    // The lines spaced as the message was measured, so the bubble is as tall as its text.
    contentTextView_->setLightSpace(KRChat::kLineSpace);
    addSubview(contentTextView_);
}

void MyMsgLeftCell::updateUI()
{
    // setBackView reads chat_ without a check, so this return has to come first.
    if (!chat_)
        return;
    kits::setBackgroundImage(*headButton_, ApiUrl::getImageUrlStrFromID(chat_->userImageID, 100),
        ui::StateNormal, gfx::Image::named("nm").value_or(gfx::Image()));
    timeLabel_->setText(chat_->combinationCreateTime);
    contentTextView_->setRegularMatchArray(chat_->regularMatchArray);
    setBackView();
    setNeedsLayout();
}

void MyMsgLeftCell::setBackView()
{
    // A load begun for the cell's previous message could otherwise put its picture on this bubble.
    pictureLoad_.cancel();
    const auto& elements = chat_->regularMatchArray;
    const bool picture = !elements.empty() && elements.back()
        && elements.back()->kind == KRCoreTextRegularMatch::Picture && !hasVoice(elements);
    // Cleared first, so a message without pictures does not keep the last one's id; clickImage
    // ignores 0.
    imageId_ = 0;
    for (const auto& element : elements)
        if (element && element->kind == KRCoreTextRegularMatch::Picture)
            imageId_ = pictureIdOf(*element);
    if (picture) {
        msgView_->setBackgroundImage(gfx::Image(), ui::StateNormal);
        pictureLoad_ = kits::setBackgroundImage(*msgView_, ApiUrl::getImageUrlStrFromID(imageId_, 200));
    } else {
        msgView_->setBackgroundImage(bubbleImage(bubbleImageName()), ui::StateNormal);
    }
    // Just one of the two takes touches: the bubble for a picture's tap, the element view for
    // anything inside the text, such as a voice clip.
    contentTextView_->setHidden(picture);
    contentTextView_->setUserInteractionEnabled(!picture);
    msgView_->setUserInteractionEnabled(picture);
}

void MyMsgLeftCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Half the side, 17.5, makes the square head a circle.
    headButton_->setCornerRadius(kHeadSide / 2);
    headButton_->setClipsToBounds(true);
    if (!chat_)
        return;
    const double S = ui::Screen::main().size().width;
    const double W = bounds().width();
    const bool own = isOwnSide();
    const ChatBubbleLayout layout
        = ChatBubbleLayout::make(*chat_, own, S, W, ChatBubbleLayout::measuredTextWidth(*chat_));
    // The incoming side marks a voice row; the own side spans the same bubble without the mark.
    isVoiceCell_ = layout.voice && !own;
    timeLabel_->setFrame(layout.time);
    // Taller letters (Tibetan) take their height, downwards: the row's top is above.
    LabelSize::growToShowLetters(*timeLabel_);
    timeLabel_->setFrame({layout.time.x(), layout.time.y(), layout.time.width(), timeLabel_->frame().height()});
    headButton_->setFrame(layout.head);
    msgView_->setFrame(layout.bubble);
    contentTextView_->setFrame(layout.content);
    // Asked for explicitly, since a reused cell can get new elements in a frame of the same size.
    contentTextView_->setNeedsLayout();
    contentTextView_->layoutIfNeeded();
    // Above the bubble, whose image it lies on.
    bringSubviewToFront(contentTextView_);
}

void MyMsgLeftCell::clickImage()
{
    auto target = gestureDelegate.lock();
    if (!target || imageId_ == 0)
        return;
    target->myMsgCellClickImage(
        {{"imgUrlStrs", base::Json::array({ApiUrl::getImageUrlStrFromID(imageId_, 2000)})}, {"index", 0}});
}
