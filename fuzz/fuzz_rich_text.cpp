// Any text through the rich-text runs, the drawing and the text measure: runs stay inside the text,
// each face leaves one blank carrying its run, and the measure is a finite rectangle within its
// height limit.
#include "gfx/BitmapCanvas.h"
#include "richtext/public/KRRichTextView.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_rich_text {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    gfx::Font font = gfx::Font::systemFont(14);
    gfx::AttributedString attributed = KRRichTextView::createAttributedStringWithText(text, font, 5.2);
    size_t before = attributed.length();
    KRRichTextRun::Runs runs = KRRichTextView::createTextRunsWithAttString(attributed, 7);
    size_t removed = 0;
    for (const auto& run : runs) {
        if (!dynamic_cast<KRRichTextRunEmoji*>(run.get()))
            continue;
        if (run->range.end() > attributed.length()
            || KRRichTextRun::runIn(attributed.attributesAt(run->range.location)) != run)
            __builtin_trap();
        removed += base::utf16Length(run->text) - 1;
    }
    if (attributed.length() != before - removed)
        __builtin_trap();

    auto view = std::make_shared<KRRichTextView>(gfx::Rect(0, 0, 345, 200));
    view->setText(text);
    gfx::BitmapCanvas canvas({345, 200});
    view->drawRect(canvas.painter(), view->bounds());
    for (const auto& [rect, run] : view->runRectDictionary())
        if (!run || !std::isfinite(rect.x()) || !std::isfinite(rect.height()))
            __builtin_trap();

    // The measure as the sizing calls it.
    double limit = 500 + 14 * static_cast<double>(base::utf16Length(text));
    gfx::Rect measured = KRRichTextView::boundingRectWithSize({345, limit}, font, text, 5.2);
    if (!std::isfinite(measured.height()) || measured.height() < 0 || measured.height() > limit
        || !(measured.width() >= 0 && std::isfinite(measured.width())))
        __builtin_trap();
    return 0;
}

} // namespace fuzz_rich_text
