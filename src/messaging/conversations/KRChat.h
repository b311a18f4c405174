#pragma once

#include "richtext/core/KRCoreText.h"

#include "base/Json.h"
#include "gfx/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One private message as the conversation holds it: the fields of the service's record, its time
// text worked out once when read, and its text split into elements sized for the bubble width. The
// bubbles draw it without parsing again; the row height comes from it too. Not changed once prepared.
class KRChat {
public:
    int64_t imgID = 0;
    // No text for a record whose "msg" is missing, null or not a text.
    std::optional<std::string> msg;
    int64_t msgID = 0;
    int64_t createTime = 0;
    std::string combinationCreateTime;
    int64_t userImageID = 0;
    int64_t uid = 0;
    // "img_wh" as received: "w<id>" and "h<id>" → the picture's width and height; null for none.
    base::Json imageWHs;
    KRCoreTextArray regularMatchArray;
    // Origin 0, 0; the bubble text width by the text's total height.
    gfx::Rect rect;

    // Never fails: what a field cannot be read from reads as 0 or no text.
    static std::shared_ptr<KRChat> chatFromJson(const base::Json& record);

    // The bubble's text: its font size and the spacing between its lines, as measured and as drawn.
    static constexpr float kFontSize = 17;
    static constexpr float kLineSpace = 6;
    // The text width of a bubble on a screen `screenWidth` points wide.
    static double bubbleTextWidth(double screenWidth) { return screenWidth - 35 - 105; }
    // Reads a record, splits its text and sizes its elements for the bubble width of the main screen
    // (or of `screenWidth`). Main thread only (the sizing lays text out).
    static std::shared_ptr<KRChat> prepared(const base::Json& record);
    static std::shared_ptr<KRChat> prepared(const base::Json& record, double screenWidth);

    // The record of a message the member just sent, as a page of the conversation would list it.
    static base::Json sentRecord(
        const std::string& uid, const std::string& text, const std::string& msgId, long long avatarId, long long time);

    // The voice clip tag of an audio id and a length in milliseconds, as messages carry it.
    static std::string voiceTag(const std::string& xid, const std::string& xlen);
    // A voice message ("xkind" "audio", "xid" and "xlen" at least 1) gets its clip's tag appended to
    // its text and loses "xid" and "xlen"; a voice record without a text shows the clip alone. Any
    // other record stays as it is.
    static void foldVoice(base::Json& record);

    // The part of the text the bubble lays out: all of it, or of a huge one from outside what a screen
    // could ever show, so that a megabyte does not hold up the conversation.
    std::string_view laidOutMsg() const;
    // The row of a message: its elements' height plus the time line and the margins.
    double rowHeight() const { return rect.height() + 60; }
};

using KRChatList = std::vector<std::shared_ptr<KRChat>>;

// A "sns/get_msgs" reply as the conversation reads it.
struct ChatPage {
    // A reply with "ret" (any value); a transport failure's dictionary has none.
    bool answered = false;
    // The page's messages, oldest first (the reply lists them newest first); records that are not
    // dictionaries are skipped.
    KRChatList chats;
    // "not_have" read as an integer: 0 while older messages remain to be asked for.
    int64_t notHave = 0;

    static ChatPage read(const base::Json& reply);
    static ChatPage read(const base::Json& reply, double screenWidth);
};
