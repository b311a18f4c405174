// A page of fifteen dynamics turned into models and sized for their rows, with no measure kept from
// one pass to the next, against pango laying out the same titles and messages at the same two widths:
// the reading and the height rule must add little to the layout itself.
#include "models/posts/HNPDynamicCellModel.h"

#include "base/Json.h"
#include "gfx/Font.h"
#include "gfx/TextEngine.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dynamic_heights_bench {

namespace {

// Fifteen dynamic items of the feed's kinds, from a fixed seed: titles of one or two lines, messages
// empty, plain, with faces or with a voice clip.
base::Json items()
{
    const std::vector<std::string> words = {"发表了新话题", "回复了", "《西山环线全记录》", "大家", "一起",
        "周末", "Velmora", "photo", "今天的路线真不错", "，", "。", "分享一下", "update"};
    const std::vector<std::string> tags = {"", "[f001]", "[yy:3001:12000]"};
    base::Json list = base::Json::array();
    uint32_t seed = 20261216;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 15; ++i) {
        std::string title, msg;
        for (uint32_t w = 0, n = 3 + next() % 12; w < n; ++w)
            title += words[next() % words.size()];
        if (i % 4 != 0)
            for (uint32_t w = 0, n = 2 + next() % 20; w < n; ++w)
                msg += words[next() % words.size()] + (next() % 5 == 0 ? tags[next() % tags.size()] : "");
        list.push_back({{"user_name", "山风"}, {"tx_id", 7002}, {"save_time", 1797226900}, {"title", title},
            {"msg", msg}, {"pv", "/p/drunmel.900001"}, {"content", ""}, {"readed", false}});
    }
    return list;
}

double layoutHeight(const std::string& text, const gfx::Font& font, double width)
{
    PangoContext* context = gfx::detail::TextEngine::shared().context();
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, gfx::detail::TextEngine::shared().description(font));
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return static_cast<double>(logical.height) / PANGO_SCALE;
}

const bench::Pair kDynamicHeights("dynamic-heights", [] {
    auto list = std::make_shared<base::Json>(items());
    const double width = ui::Screen::main().size().width;
    auto ours = [list] {
        gfx::clearTextMeasureCache();
        for (const base::Json& item : *list) {
            HNPDynamicCellModel model = HNPDynamicCellModel::modelWithDic(item);
            benchmark::DoNotOptimize(model.cellHeight());
        }
        return true;
    };
    auto anchor = [list, width] {
        const gfx::Font title = gfx::Font::systemFont(13.3);
        const gfx::Font msg = gfx::Font::systemFont(15);
        for (const base::Json& item : *list) {
            benchmark::DoNotOptimize(layoutHeight(item["title"].get<std::string>(), title, width - 53));
            const std::string& text = item["msg"].get_ref<const std::string&>();
            if (!text.empty())
                benchmark::DoNotOptimize(layoutHeight(text, msg, width - 83));
        }
        return true;
    };
    return bench::Sides{ours, anchor};
});

} // namespace

} // namespace dynamic_heights_bench
