// A "sns/user_msgs" reply of 50 conversations to the content of their rows (the last message with its
// faces laid out at the message label's width, the time texts and colours, the badges), against
// parsing the same reply and laying out the 50 message texts with pango at that width.
#include "messaging/conversations/ConversationRow.h"
#include "messaging/conversations/MyMsgTableVC.h"

#include "base/Json.h"
#include "gfx/TextMeasure.h"

#include "Pair.h"
#include "PangoMessages.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace conversation_list_bench {

namespace {

constexpr double kLabelWidth = 237;

std::string listText()
{
    const std::vector<std::string> texts = {"[f001]收到啦，谢谢！", "今晚见", "[图片]", "路线在这[语音]",
        "频道更新提醒 #120", "您的认证申请已通过审核", "好呀[f014] 几点出发？", "哈哈[f003][f003]"};
    base::Json list = base::Json::array();
    for (int i = 0; i < 50; ++i)
        list.push_back({{"uid", std::to_string(20000 + i)}, {"name", "会员" + std::to_string(i)},
            {"msg", texts[static_cast<size_t>(i) % texts.size()]}, {"time", 1765000000 - i * 3600},
            {"tx_id", 3 + i}, {"msg_new", i % 7 == 0 ? 150 : i % 3}});
    return base::Json{{"ret", 1}, {"list", list}}.dump();
}

const bench::Pair kConversationList("conversation-list", [] {
    auto text = std::make_shared<std::string>(listText());
    // One cell fills every row, as the table reuses one.
    auto cell = std::make_shared<MyMsgTableCell>();
    auto ours = [text, cell] {
        const auto reply = base::parseJson(*text);
        std::vector<ConversationRow> rows;
        if (!reply || !ConversationRow::readList(*reply, rows))
            return false;
        for (const auto& row : rows) {
            cell->showContent(row);
            const auto size
                = gfx::measureAttributedText(*cell->msgLabel()->attributedText(), {kLabelWidth, 0}, 1);
            benchmark::DoNotOptimize(size.width);
        }
        return rows.size() == 50;
    };
    auto anchor = [text] { return bench::layOutMessagesWithPango(*text, {13, kLabelWidth}); };
    return bench::Sides{ours, anchor};
});

} // namespace

} // namespace conversation_list_bench
