#include "messaging/conversations/KRChat.h"

#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"
#include "richtext/public/KRCoreTextView.h"

#include "gfx/Font.h"
#include "gfx/TextCut.h"
#include "ui/Screen.h"

std::string_view KRChat::laidOutMsg() const
{
    return msg ? gfx::cutForLayout(*msg, gfx::kShownCharacters).head : std::string_view();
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
        elements = KRCoreTextRegularMatch::arrayFromString(
            gfx::cutForLayout(*chat->msg, gfx::kShownCharacters).shown());
    }
    const auto sizes = KRCoreTextGetSize::coreTextImageHWsFromServerImageWHs(chat->imageWHs);
    chat->regularMatchArray = KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
        elements, sizes, gfx::Font::systemFont(kFontSize), kLineSpace, width);
    const float height = KRCoreTextView::heightFromRegularMatchArray(chat->regularMatchArray);
    chat->rect = gfx::Rect(0, 0, width, height);
    return chat;
}
