#include "messaging/conversations/KRChat.h"

#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"
#include "richtext/public/KRCoreTextView.h"

#include "base/Text.h"
#include "gfx/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

constexpr float kFontSize = 17;
constexpr float kLineSpace = 6;

} // namespace

std::string_view KRChat::laidOutMsg() const
{
    return msg ? base::utf8Head(*msg, ui::Label::kNoticeCharacters) : std::string_view();
}

std::shared_ptr<KRChat> KRChat::prepared(const base::Json& record)
{
    return prepared(record, ui::Screen::main().size().width);
}

std::shared_ptr<KRChat> KRChat::prepared(const base::Json& record, double screenWidth)
{
    auto chat = chatFromJson(record);
    const auto width = static_cast<float>(bubbleTextWidth(screenWidth));
    KRCoreTextArray elements;
    if (chat->msg) {
        const std::string_view shown = chat->laidOutMsg();
        elements = KRCoreTextRegularMatch::arrayFromString(
            shown.size() < chat->msg->size() ? std::string(shown) + "…" : *chat->msg);
    }
    const auto sizes = KRCoreTextGetSize::coreTextImageHWsFromServerImageWHs(chat->imageWHs);
    chat->regularMatchArray = KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
        elements, sizes, gfx::Font::systemFont(kFontSize), kLineSpace, width);
    const float height = KRCoreTextView::heightFromRegularMatchArray(chat->regularMatchArray);
    chat->rect = gfx::Rect(0, 0, width, height);
    return chat;
}
