// Twenty system messages read, rewritten with their links and sized for their rows, with no measure kept
// from one pass to the next, against pango laying out the same two texts per message (the raw content
// and the rewritten text) at the same widths: the rewriting must add little to the layout itself.
#include "messaging/notices/KRVSysMsgController.h"
#include "messaging/notices/SysMsgText.h"
#include "messaging/notices/UnReadMsg.h"

#include "base/Json.h"
#include "gfx/AttributedString.h"
#include "gfx/Font.h"
#include "gfx/TextEngine.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

namespace sys_msg_rows_bench {

namespace {

// Twenty messages of every form, in turn.
base::Json messages()
{
    // The forms differ in what the rewriting meets: several tags in one text, a post tag with a
    // title and one without ("[p:9105]"), a currency tag alone, and a text with no tag at all.
    const std::vector<std::string> contents = {
        "你的付费帖子《[p:9101:周末去爬山的路线推荐]》[user:20002:山风][currency:15:1:30积分]",
        "你的帖子《[p:9102:山顶日出]》被[user:20003:阿青]收藏了，快去看看吧",
        "你的帖子《[p:9103:有没有人一起去露营]》收到打赏[currency:15:1:12积分]",
        "你的帖子《[p:9104:装备清单（新手向）]》被管理员设为精华，感谢你的分享",
        "连续签到七天，额外获得[currency:15:1:20积分]",
        "欢迎加入山野社区，发帖前请先读一读社区规则，有问题可以随时联系管理员。",
        "你的帖子《[p:9105]》已通过审核",
    };
    base::Json list = base::Json::array();
    // Twenty messages over seven contents: the first six appear three times and the last twice, at
    // i = 6 and i = 13. The sys_id still differs for each, from 5100 to 5119.
    for (int i = 0; i < 20; ++i)
        list.push_back({{"sys_id", std::to_string(5100 + i)}, {"uid", "20001"},
            {"content", contents[static_cast<size_t>(i) % contents.size()]}, {"create_time_i", 1797226900},
            {"states", 0}, {"app_kind", "tolvex_10001"}});
    return list;
}

// Lengths go in and come out in the caller's units; pango works in units of 1/PANGO_SCALE. The
// cast drops the fraction, so with a scale of 1024 a spacing of 1.2 becomes 1228. The text length
// is in bytes, not characters, as pango expects for UTF-8.
double layoutHeight(const std::string& text, const gfx::Font& font, double width, double spacing)
{
    PangoContext* context = gfx::detail::TextEngine::shared().context();
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, gfx::detail::TextEngine::shared().description(font));
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_spacing(layout, static_cast<int>(spacing * PANGO_SCALE));
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // The extents are already copied into the local rectangle, so the layout can be released
    // before the height is worked out.
    g_object_unref(layout);
    return static_cast<double>(logical.height) / PANGO_SCALE;
}

const bench::Pair kSysMsgRows("sysmsg-rows", [] {
    auto list = std::make_shared<base::Json>(messages());
    const double width = ui::Screen::main().size().width;
    // Rewritten once here, so the anchor pays only for layout. The entries follow the order of the
    // list, because the anchor pairs them by index.
    auto rewritten = std::make_shared<std::vector<std::string>>();
    for (const base::Json& item : *list)
        rewritten->push_back(rewriteSysMsg(item["content"].get<std::string>(), "金币").text);
    auto ours = [list, width] {
        // Without this, a later pass could take its heights from the cache while the anchor still
        // lays out every text.
        gfx::clearTextMeasureCache();
        const gfx::Font font = gfx::Font::systemFont(15);
        for (const base::Json& item : *list) {
            const UnReadMsg_3 message = UnReadMsg_3::modelWithDic(item);
            // The currency word must match the one used for the anchor's texts above, or the two
            // sides would measure different strings.
            const SysMsgText text = rewriteSysMsg(message.content, "金币");
            benchmark::DoNotOptimize(text.links.size());
            benchmark::DoNotOptimize(KRVSysMsgCell::cellHight(message));
            gfx::TextAttributes attributes;
            attributes.font = font;
            // Font size, line spacing and the width less 70 are the same as in the anchor's second
            // layout; change them together.
            attributes.paragraphStyle
                = gfx::ParagraphStyle{.lineSpacing = 1.2, .alignment = gfx::TextAlignment::Left};
            benchmark::DoNotOptimize(
                gfx::measureAttributedText(gfx::AttributedString(text.text, attributes), {width - 70, 0})
                    .height);
        }
        return true;
    };
    auto anchor = [list, rewritten, width] {
        const gfx::Font font = gfx::Font::systemFont(15);
        for (size_t i = 0; i < list->size(); ++i) {
            // The raw content is laid out 60 narrower than the screen and the rewritten text 70
            // narrower: 315 and 305 on a screen 375 wide.
            benchmark::DoNotOptimize(
                layoutHeight((*list)[i]["content"].get<std::string>(), font, width - 60, 0));
            benchmark::DoNotOptimize(layoutHeight((*rewritten)[i], font, width - 70, 1.2));
        }
        return true;
    };
    return bench::Sides{ours, anchor};
});

} // namespace

} // namespace sys_msg_rows_bench
