// Post bodies split and sized for a 345-point column, as a page does before it builds its rows,
// against pango laying out the same text elements directly (same font, width, wrap and spacing): the
// splitting, the runs and the face boxes must add little to the layout itself. Nothing is kept from
// one pass to the next.
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"

#include "core/app/CommunitySite.h"

#include "base/Utf16.h"
#include "gfx/TextEngine.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rich_text_size_bench {

namespace {

constexpr float kWidth = 345;
constexpr float kLineSpace = 5.2f;

// About 200 bodies of 50 to 400 characters with every kind of tag, faces, web links and telephone
// numbers among Chinese and Latin words, from a fixed seed.
std::vector<std::string> bodies()
{
    const std::string site = CommunitySite::communitySiteBase();
    const std::vector<std::string> pieces = {"今天", "大家", "一起", "讨论", "社区", "活动", "周末", "音乐",
        "好看的", "分享一下", "，", "。", "Velmora", "photo", "reply", "update", " ", " ", "\n", "[f012]",
        "[f033]", "[f101]", "[f107]", "[img:1001]", "[img:1002]", "\n[yy:8:3000]\n", "[file:5:2]",
        "http://www.example.com/topic/12345?from=app", "www.example.org/a", site + "Ab3", "13812345678",
        "0755-12345678"};
    std::vector<std::string> out;
    uint32_t seed = 20261214;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 200; ++i) {
        size_t length = 50 + next() % 351;
        std::string body;
        while (base::utf16Length(body) < length)
            body += pieces[next() % pieces.size()];
        out.push_back(std::move(body));
    }
    return out;
}

struct Sample {
    std::vector<std::string> bodies = rich_text_size_bench::bodies();
    KRCoreTextGetSize::ImageWHs sizes{{"1001", {1000, 500}}, {"1002", {100, 50}}};
    // The anchor's work: the text elements of every body.
    std::vector<std::string> texts;
    gfx::Font font = gfx::Font::systemFont(14);

    Sample()
    {
        for (const std::string& body : bodies)
            for (const auto& element : KRCoreTextRegularMatch::arrayFromString(body))
                if (element->kind == KRCoreTextRegularMatch::Text)
                    texts.push_back(element->string);
    }
};

const bench::Pair kRichTextSize("richtext-size", [] {
    auto sample = std::make_shared<Sample>();
    auto ours = [sample] {
        for (const std::string& body : sample->bodies) {
            KRCoreTextArray array = KRCoreTextRegularMatch::arrayFromString(body);
            KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
                array, sample->sizes, sample->font, kLineSpace, kWidth);
            benchmark::DoNotOptimize(array.back()->rect.size.height);
        }
        return true;
    };
    auto anchor = [sample] {
        PangoContext* context = gfx::detail::TextEngine::shared().context();
        const PangoFontDescription* description = gfx::detail::TextEngine::shared().description(sample->font);
        for (const std::string& text : sample->texts) {
            PangoLayout* layout = pango_layout_new(context);
            pango_layout_set_font_description(layout, description);
            pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_spacing(layout, static_cast<int>(kLineSpace * PANGO_SCALE));
            pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            benchmark::DoNotOptimize(logical.height);
            g_object_unref(layout);
        }
        return true;
    };
    return bench::Sides{ours, anchor};
});

} // namespace

} // namespace rich_text_size_bench
