#pragma once

#include "messaging/conversations/KRChat.h"

#include "richtext/public/KRCoreTextView.h"

#include "base/Json.h"
#include "gfx/Geometry.h"
#include "kits/ImageCache.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

// Told of a tapped picture bubble: {"imgUrlStrs": [the picture's address], "index": 0}.
class MyMsgLeftCellDelegate {
public:
    virtual ~MyMsgLeftCellDelegate() = default;
    virtual void myMsgCellClickImage(const base::Json& info) = 0;
};

// Where the parts of one message's row go, worked out without views so the layout can be checked
// and measured alone.
struct ChatBubbleLayout {
    gfx::Rect time;
    gfx::Rect head;
    gfx::Rect bubble;
    gfx::Rect content;
    // The message holds a voice clip: the bubble spans the text width whatever the side.
    bool voice = false;
    // The last element is a picture (and there is no voice clip): the bubble is the picture itself
    // and the element view is hidden.
    bool picture = false;
    // The picture a picture bubble shows; 0 for none.
    int64_t imageId = 0;

    // `own`: the member's own message, drawn on the right. `screenWidth` S, `cellWidth` W; `textWidth`
    // the raw text measured on one line in the bubble font (see measuredTextWidth).
    static ChatBubbleLayout make(
        const KRChat& chat, bool own, double screenWidth, double cellWidth, double textWidth);
    // The raw text of the message, tags included, measured without a width limit in the bubble font.
    static double measuredTextWidth(const KRChat& chat);
};

// One message of the other member: the head at the left edge, the bubble after it and the time text
// above. A picture bubble is the picture itself and reports its taps; any other bubble holds the
// element view, whose voice clips play inline. All views are children of the cell itself.
class MyMsgLeftCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyMsgLeftCell";
    static constexpr const char* kBubbleImage = "chat_left_bg.png";

    explicit MyMsgLeftCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    bool isVoiceCell() const { return isVoiceCell_; }
    const std::shared_ptr<KRChat>& chat() const { return chat_; }
    void setChat(std::shared_ptr<KRChat> chat) { chat_ = std::move(chat); }
    std::shared_ptr<ui::Button> headButton() const { return headButton_; }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_; }
    std::shared_ptr<ui::Button> msgView() const { return msgView_; }
    int64_t imageId() const { return imageId_; }
    std::shared_ptr<KRCoreTextView> contentTextView() const { return contentTextView_; }
    std::weak_ptr<MyMsgLeftCellDelegate> gestureDelegate;

    // Shows the message set with setChat.
    void updateUI();
    // The bubble's action: a picture bubble hands its picture at width 2000 to the delegate.
    void clickImage();

    void layoutSubviews() override;

protected:
    virtual bool isOwnSide() const { return false; }
    virtual const char* bubbleImageName() const { return kBubbleImage; }
    // The bubble's look for the message's last element: the picture, or the stretched bubble image.
    void setBackView();

    bool isVoiceCell_ = false;

private:
    void initSubviews();

    std::shared_ptr<KRChat> chat_;
    std::shared_ptr<ui::Button> headButton_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Button> msgView_;
    int64_t imageId_ = 0;
    std::shared_ptr<KRCoreTextView> contentTextView_;
    kits::ImageLoadToken pictureLoad_;
};

// One of the member's own messages: the head at the right edge, the bubble before it.
class MyMsgRightCell : public MyMsgLeftCell {
public:
    static constexpr const char* kReuseIdentifier = "MyMsgRightCell";
    static constexpr const char* kBubbleImage = "chat_right_bg.png";

    explicit MyMsgRightCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

protected:
    bool isOwnSide() const override { return true; }
    const char* bubbleImageName() const override { return kBubbleImage; }
};
