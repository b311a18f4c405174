// A "sns/user_msgs" reply of 50 conversations to the content of their rows (the last message with its
// faces laid out at the message label's width, the time texts and colours, the badges), against
// parsing the same reply and laying out the 50 message texts with pango at that width.
#include "messaging/ConversationRow.h"
#include "messaging/MyMsgTableVC.h"

#include "base/Json.h"
#include "gfx/Font.h"
#include "gfx/TextEngine.h"
#include "gfx/TextMeasure.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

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
    auto anchor = [text] {
        const auto reply = base::parseJson(*text);
        if (!reply)
            return false;
        const gfx::Font font = gfx::Font::systemFont(13);
        PangoContext* context = gfx::detail::TextEngine::shared().context();
        const PangoFontDescription* description = gfx::detail::TextEngine::shared().description(font);
        for (const auto& record : (*reply)["list"]) {
            const std::string msg = record["msg"].get<std::string>();
            PangoLayout* layout = pango_layout_new(context);
            pango_layout_set_font_description(layout, description);
            pango_layout_set_width(layout, static_cast<int>(kLabelWidth * PANGO_SCALE));
            pango_layout_set_text(layout, msg.data(), static_cast<int>(msg.size()));
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            benchmark::DoNotOptimize(logical.width);
            g_object_unref(layout);
        }
        return true;
    };
    return bench::Sides{ours, anchor};
});

} // namespace
