// A long post as its page shows it: the text split and sized for a 345-point column, then the first
// screen of it drawn, against pango laying out the same text once (same font, width, wrap and
// spacing): the blocks, runs and faces of the rich text, and drawing only what the screen shows, must
// add little to the layout itself. Nothing is kept from one pass to the next.
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"
#include "richtext/public/KRRichTextView.h"

#include "gfx/BitmapCanvas.h"
#include "gfx/TextEngine.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace long_post_bench {

namespace {

constexpr float kWidth = 345;
constexpr float kLineSpace = 5.2f;
const gfx::Size kScreen{375, 667};

// About 60 KB in 40 paragraphs of Chinese and Latin words with faces, web links and telephone
// numbers, from a fixed seed.
std::string longPost()
{
    const std::vector<std::string> pieces = {"今天", "大家", "一起", "讨论", "社区", "活动", "周末", "音乐",
        "好看的", "分享一下", "，", "。", "Velmora", "photo", "reply", "update", " ", " ", "[f012]", "[f033]",
        "http://www.example.com/topic/12345?from=app", "13812345678", "0755-12345678"};
    std::string post;
    uint32_t seed = 20261215;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int paragraph = 0; paragraph < 40; ++paragraph) {
        const size_t start = post.size();
        for (size_t target = 900 + next() % 1200; post.size() - start < target;)
            post += pieces[next() % pieces.size()];
        post += "\n";
    }
    return post;
}

const bench::Pair kLongPost("long-post", [] {
    auto post = std::make_shared<const std::string>(longPost());
    auto canvas = std::make_shared<gfx::BitmapCanvas>(kScreen);
    gfx::Font font = gfx::Font::systemFont(14);
    auto ours = [post, canvas, font] {
        KRRichTextView::clearLayoutCacheForTesting();
        KRCoreTextArray array = KRCoreTextRegularMatch::arrayFromString(*post);
        KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
            array, std::nullopt, font, kLineSpace, kWidth);
        if (array.size() != 1 || array[0]->rect.size.height < 10 * kScreen.height)
            return false;
        auto view = std::make_shared<KRRichTextView>(array[0]->rect);
        view->setFont(font);
        view->setLineSpace(kLineSpace);
        view->setText(array[0]->string);
        view->drawRect(canvas->painter(), view->bounds());
        benchmark::DoNotOptimize(view->runRectDictionary().size());
        return true;
    };
    auto anchor = [post, font] {
        auto& engine = gfx::detail::TextEngine::shared();
        PangoLayout* layout = pango_layout_new(engine.context());
        pango_layout_set_font_description(layout, engine.description(font));
        pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_spacing(layout, static_cast<int>(kLineSpace * PANGO_SCALE));
        pango_layout_set_text(layout, post->data(), static_cast<int>(post->size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        benchmark::DoNotOptimize(logical.height);
        g_object_unref(layout);
        return true;
    };
    return bench::Sides{ours, anchor};
});

} // namespace

} // namespace long_post_bench
