// The list cells' text measure against the gfx measure it stands on, over the same warm cache: the
// category must add nothing to a row's cost.
#include "gfx/TextMeasure.h"
#include "uikit/text/XNFontSize.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace text_size_bench {

namespace {

// Reply snippets as a list shows them, from a fixed seed.
const std::vector<std::string>& snippets()
{
    static const std::vector<std::string> rows = [] {
        static const char* const kWords[] = {"回复", "楼主", "说得好", "reply", "频道", "今天", "Velmora",
            "大家", "一起", "photo", "好看的", "update", "周末", "音乐", "thanks", "社区"};
        std::vector<std::string> out;
        uint32_t seed = 777;
        for (int i = 0; i < 500; ++i) {
            std::string row;
            seed = seed * 1664525u + 1013904223u;
            int words = 1 + static_cast<int>(seed >> 24) % 20;
            for (int w = 0; w < words; ++w) {
                seed = seed * 1664525u + 1013904223u;
                row += kWords[(seed >> 16) % 16];
                if ((seed >> 8) % 4 == 0)
                    row += ' ';
            }
            out.push_back(row);
        }
        return out;
    }();
    return rows;
}

const gfx::Size kMaxSize{300, 1000};

void warmUp()
{
    gfx::clearTextMeasureCache();
    gfx::Font font = gfx::Font::systemFont(14);
    for (const std::string& row : snippets())
        gfx::measureText(row, font, kMaxSize);
}

const bench::Pair kTextSize("text-size", [] {
    warmUp();
    gfx::Font font = gfx::Font::systemFont(14);
    return bench::Sides{[font] {
                            for (const std::string& row : snippets())
                                benchmark::DoNotOptimize(XNFontSize::textSizeWithFont(row, font, kMaxSize));
                            return true;
                        },
        [font] {
            for (const std::string& row : snippets())
                benchmark::DoNotOptimize(gfx::measureText(row, font, kMaxSize));
            return true;
        }};
});

} // namespace

} // namespace text_size_bench
