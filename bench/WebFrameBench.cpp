// One frame of a web view on the real engine (its drawRect) against cairo painting the engine's
// off-screen surface directly, on the same page in the same run.
#include "base/RunLoop.h"
#include "gfx/BitmapCanvas.h"
#include "ui/GtkWebEngine.h"
#include "ui/WebView.h"

#include "Pair.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace web_frame_bench {

namespace {

class Finished : public ui::WebViewDelegate {
public:
    bool done = false;
    void webViewDidFinishLoad(ui::WebView&) override { done = true; }
};

std::string page()
{
    std::string html = "<title>Frame</title><style>body{font:15px sans-serif;margin:12px}"
                       "p{border-bottom:1px solid #ddd;padding:6px 0}</style><h2>社区活动 Community</h2>";
    for (int i = 0; i < 40; ++i)
        html += "<p>#" + std::to_string(i) + " 今天的讨论 today's thread, with a <a href='#'>link</a></p>";
    return html;
}

// The engine's off-screen window: the only top-level one while the pair runs.
cairo_surface_t* engineSurface()
{
    cairo_surface_t* surface = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        if (GTK_IS_OFFSCREEN_WINDOW(w->data))
            surface = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(w->data));
    }
    g_list_free(windows);
    return surface;
}

const bench::Pair kWebFrame("web-frame", [] {
    constexpr double kScale = 2;
    const gfx::Rect bounds(0, 0, 375, 667);
    ui::setWebEngineFactory(ui::gtkWebEngineFactory({}));
    auto web = std::make_shared<ui::WebView>(bounds);
    auto finished = std::make_shared<Finished>();
    web->setDelegate(finished);
    web->loadHTMLString(page(), "file:///");
    base::RunLoop::main().runUntil([&] { return finished->done; }, 20);
    // A few more turns, so the page is painted before it is measured.
    base::RunLoop::main().runUntil([] { return false; }, 0.3);
    ui::setWebEngineFactory(nullptr);
    cairo_surface_t* surface = ui::gtkWebEngineStarted() ? engineSurface() : nullptr;
    if (!finished->done || !surface)
        return bench::Sides{{}, {}, "no page drawn (no display?)"};

    auto ours = std::make_shared<gfx::BitmapCanvas>(bounds.size, kScale);
    auto anchorSurface = std::shared_ptr<cairo_surface_t>(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 375 * 2, 667 * 2), cairo_surface_destroy);
    auto anchor = std::shared_ptr<cairo_t>(cairo_create(anchorSurface.get()), cairo_destroy);
    cairo_scale(anchor.get(), kScale, kScale);
    return bench::Sides{[web, ours, bounds] {
                            web->drawRect(ours->painter(), bounds);
                            return true;
                        },
        [web, anchor, surface, bounds] {
            cairo_t* cr = anchor.get();
            cairo_save(cr);
            cairo_rectangle(cr, 0, 0, bounds.size.width, bounds.size.height);
            cairo_clip(cr);
            cairo_set_source_surface(cr, surface, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            return true;
        }};
});

} // namespace

} // namespace web_frame_bench
