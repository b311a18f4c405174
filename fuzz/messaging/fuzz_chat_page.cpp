// A "sns/get_msgs" reply of any bytes: its records folded and read into prepared messages, and each
// message laid out as a bubble on both sides. Every frame is finite and inside its row: nothing left
// of the row, right of the screen, above its top or below its bottom (the row's height); the head
// keeps its fixed place.
#include "messaging/conversations/KRChat.h"
#include "messaging/conversations/MyMsgLeftCell.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"

#include "base/Json.h"
#include "ui/Screen.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_chat_page {

namespace {

bool inside(const gfx::Rect& frame, double width, double height)
{
    const double values[] = {frame.x(), frame.y(), frame.width(), frame.height()};
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    // A part with nothing to show has no place to check.
    if (frame.width() <= 0 || frame.height() <= 0)
        return frame.width() >= 0 && frame.height() >= 0;
    return frame.x() >= 0 && frame.y() >= 0 && frame.maxX() <= width + 0.001
        && frame.maxY() <= height + 0.001;
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    constexpr double kScreen = 320;
    ui::Screen::main().setSize({kScreen, 568});
    const ChatPage page = ChatPage::read(*json, kScreen);
    if (!page.answered && !page.chats.empty())
        __builtin_trap();
    for (const auto& chat : page.chats) {
        if (!chat || chat->rect.width() != KRChat::bubbleTextWidth(kScreen)
            || !std::isfinite(chat->rowHeight()) || chat->rect.height() < 0)
            __builtin_trap();
        const double textWidth = ChatBubbleLayout::measuredTextWidth(*chat);
        for (bool own : {false, true}) {
            const ChatBubbleLayout layout = ChatBubbleLayout::make(*chat, own, kScreen, kScreen, textWidth);
            for (const gfx::Rect& frame : {layout.time, layout.bubble, layout.content})
                if (!inside(frame, kScreen, chat->rowHeight()))
                    __builtin_trap();
            // The head keeps its place whatever the message; it stays on the screen.
            if (!inside(layout.head, kScreen, 1e9))
                __builtin_trap();
        }
    }
    return 0;
}

} // namespace fuzz_chat_page
