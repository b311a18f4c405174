#pragma once

// The anchor of the pairs about hostile texts: pango laying out a plain text at one width, wrapping
// words and characters as a multi-line label does, at most `lines` lines (0: all), with nothing of
// ours in between.
#include "gfx/Font.h"
#include "gfx/TextEngine.h"

#include <pango/pangocairo.h>

#include <string_view>

namespace bench {

inline double plainLayoutHeight(std::string_view text, const gfx::Font& font, double width, int lines = 0)
{
    PangoLayout* layout = pango_layout_new(gfx::detail::TextEngine::shared().context());
    pango_layout_set_font_description(layout, gfx::detail::TextEngine::shared().description(font));
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (lines > 0) {
        pango_layout_set_height(layout, -lines);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return static_cast<double>(logical.height) / PANGO_SCALE;
}

} // namespace bench
