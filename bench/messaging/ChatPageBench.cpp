// A "sns/get_msgs" page of 10 records (faces, a picture and a voice clip among them) from the reply's
// text to prepared messages with their row heights, against parsing the same reply and laying out the
// same message texts with pango at the bubble's text width (same font and spacing). The ratio shows
// what folding, splitting and sizing add to the layout itself.
#include "messaging/conversations/KRChat.h"

#include "base/Json.h"
#include "ui/Screen.h"

#include "Pair.h"
#include "PangoMessages.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

namespace chat_page_bench {

namespace {

constexpr double kScreen = 375;
constexpr float kLineSpace = 6;

std::string pageText()
{
    const std::vector<std::string> texts = {"周末有空吗？想约你去西山走走[f001]", "好呀[f014] 几点出发？",
        "七点半山脚集合，看日出，记得带上外套和水", "[img:5102]", "拍得真好[f003][f003]",
        "路线在这，你听听我说的集合点", "收到，晚点细聊", "刚到山脚，风好大[f021]",
        "上次拍的，这次争取拍到云海，顺便试试新买的镜头", "哈哈"};
    base::Json list = base::Json::array();
    for (size_t i = 0; i < texts.size(); ++i) {
        base::Json record = {{"uid", i % 2 ? 20001 : 20002}, {"msg", texts[i]}, {"msg_id", 700000 + i},
            {"time", 1765000000 + i * 60}, {"tx_id", 3}, {"img_id", 0}};
        if (i == 3)
            record["img_wh"] = {{"w5102", 640}, {"h5102", 320}};
        if (i == 5) {
            record["xkind"] = "audio";
            record["xid"] = 88;
            record["xlen"] = 12000;
        }
        list.push_back(record);
    }
    return base::Json{{"ret", 1}, {"not_have", 0}, {"list", list}}.dump();
}

const bench::Pair kChatPage("chat-page", [] {
    ui::Screen::main().setSize({kScreen, 667});
    auto text = std::make_shared<std::string>(pageText());
    auto ours = [text] {
        const auto reply = base::parseJson(*text);
        if (!reply)
            return false;
        const ChatPage page = ChatPage::read(*reply, kScreen);
        double height = 0;
        for (const auto& chat : page.chats)
            height += chat->rowHeight();
        benchmark::DoNotOptimize(height);
        return page.chats.size() == 10;
    };
    auto anchor = [text] {
        return bench::layOutMessagesWithPango(
            *text, {17, KRChat::bubbleTextWidth(kScreen), PANGO_WRAP_WORD_CHAR, kLineSpace});
    };
    return bench::Sides{ours, anchor};
});

} // namespace

} // namespace chat_page_bench
