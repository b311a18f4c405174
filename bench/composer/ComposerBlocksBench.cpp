// The long-post composer's list reloaded and laid out with 100 text blocks and 50 pictures, every row
// measured on a cold text-measure cache, against pango laying out the same 100 texts at the text
// view's width: the rows must add little to measuring their text.
#include "composer/longpost/PostTextview.h"
#include "composer/longpost/PostingCellTableViewCell.h"
#include "composer/longpost/PostingViewController.h"
#include "composer/public/ComposerScreens.h"

#include "base/Singleton.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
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

namespace composer_blocks_bench {

namespace {

constexpr double kWidth = 375;
constexpr int kTexts = 100;
constexpr int kPictures = 50;

// 1 to 400 characters each, CJK and Latin mixed, from a fixed seed.
std::vector<std::string> blockTexts()
{
    static const char* const kPieces[] = {"周末", "城市", "漫步", "the ", "lake ", "钟楼", "老街", "light ",
        "湖边", "一路", "photo ", "灯光", "街角", "evening ", "小店", "。"};
    std::vector<std::string> out;
    uint32_t seed = 31;
    for (int i = 0; i < kTexts; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const size_t length = 1 + (seed >> 8) % 400;
        std::string text;
        size_t characters = 0;
        while (characters < length) {
            seed = seed * 1664525u + 1013904223u;
            std::string piece = kPieces[(seed >> 16) % 16];
            // A Latin piece counts its bytes, a CJK one its characters (three bytes each).
            const bool latin = static_cast<unsigned char>(piece[0]) < 0x80;
            text += piece;
            characters += latin ? piece.size() : piece.size() / 3;
        }
        out.push_back(std::move(text));
    }
    return out;
}

const bench::Pair kComposerBlocks("composer-blocks", [] {
    if (bench::temporaryHome().empty())
        return bench::Sides{{}, {}, "no home folder"};
    base::resetProcessState();
    // The picture rows come from their registered cell, as in the client.
    composer::registerScreens();
    ui::Screen::main().setSize({kWidth, 667});
    auto texts = std::make_shared<std::vector<std::string>>(blockTexts());

    auto composer = std::make_shared<PostingViewController>();
    composer->view();
    auto& blocks = composer->blocks().items();
    blocks.clear();
    const gfx::Image picture = gfx::Image::solidColor(gfx::Color::rgb(30, 120, 200), {600, 400});
    for (int i = 0; i < kTexts; ++i) {
        blocks.push_back(
            std::make_shared<PostContentsModel>(PostContentsModel{(*texts)[static_cast<size_t>(i)]}));
        if (i % 2 == 1) {
            auto block = std::make_shared<PostingModel>();
            block->setPostImage(picture);
            blocks.push_back(std::move(block));
        }
    }
    if (blocks.size() != static_cast<size_t>(kTexts + kPictures))
        return bench::Sides{{}, {}, "the composer did not take the blocks"};

    const gfx::Font font = PostTextview().font();
    const double textWidth = kWidth - 2 * PostingCellTableViewCell::kTextInset;
    return bench::Sides{[composer] {
                            gfx::clearTextMeasureCache();
                            composer->blocks().tableView()->reloadData();
                            composer->blocks().tableView()->layoutIfNeeded();
                            return composer->blocks().tableView()->numberOfRowsInSection(1) == kTexts + kPictures;
                        },
        [texts, font, textWidth] {
            auto& engine = gfx::detail::TextEngine::shared();
            double heights = 0;
            for (const std::string& text : *texts) {
                PangoLayout* layout = pango_layout_new(engine.context());
                pango_layout_set_font_description(layout, engine.description(font));
                pango_layout_set_width(layout, static_cast<int>(textWidth * PANGO_SCALE));
                pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
                pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
                PangoRectangle logical;
                pango_layout_get_extents(layout, nullptr, &logical);
                g_object_unref(layout);
                heights += static_cast<double>(logical.height) / PANGO_SCALE;
            }
            benchmark::DoNotOptimize(heights);
            return true;
        }};
});

} // namespace

} // namespace composer_blocks_bench
