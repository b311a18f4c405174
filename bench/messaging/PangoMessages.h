#pragma once

// The messaging pairs' anchor: a reply parsed and the "msg" text of each record in its "list" laid out
// with pango at one width, as a plain label would.
#include "base/Json.h"
#include "gfx/Font.h"
#include "gfx/TextEngine.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>

namespace bench {

struct PangoMessageStyle {
    double fontSize = 17;
    double width = 0;
    PangoWrapMode wrap = PANGO_WRAP_WORD;
    double spacing = 0;
};

inline bool layOutMessagesWithPango(const std::string& text, const PangoMessageStyle& style)
{
    const auto reply = base::parseJson(text);
    if (!reply)
        return false;
    const gfx::Font font = gfx::Font::systemFont(style.fontSize);
    PangoContext* context = gfx::detail::TextEngine::shared().context();
    const PangoFontDescription* description = gfx::detail::TextEngine::shared().description(font);
    for (const auto& record : (*reply)["list"]) {
        const std::string msg = record["msg"].get<std::string>();
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_width(layout, static_cast<int>(style.width * PANGO_SCALE));
        pango_layout_set_wrap(layout, style.wrap);
        pango_layout_set_spacing(layout, static_cast<int>(style.spacing * PANGO_SCALE));
        pango_layout_set_text(layout, msg.data(), static_cast<int>(msg.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        benchmark::DoNotOptimize(logical);
        g_object_unref(layout);
    }
    return true;
}

} // namespace bench
