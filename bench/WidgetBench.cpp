// One frame of the grade view's striped bar and one frame of a large picture on the zoomable picture
// page, drawn through the UI layer, against cairo and pango doing the same drawing directly.
#include "core/util/html.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Path.h"
#include "gfx/TextEngine.h"
#include "gfx/TextMeasure.h"
#include "ui/ViewRenderer.h"
#include "uikit/feedback/TRMProgressView.h"
#include "uikit/pictures/DV_ImageZoomView.h"

#include "Pair.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace widget_bench {

namespace {

// Two bench pairs are registered here, each with a setup lambda that builds the view, surfaces and
// other inputs once and returns two closures, ours and the anchor, that each draw one frame per
// call. Every frame is bracketed by Surface::begin, which hands out a cleared and scaled cairo
// context, and Surface::end, which destroys that context and flushes the pixels. Whatever must
// outlive the setup is held by the closures, mostly through shared pointers. The anchors repeat
// the views' geometry by hand, so a change to bar or page size, progress or colours has to reach
// both sides.
constexpr double kScale = 2;

// ---- progress-frame: the grade view's bar, 300 × 20 ----

constexpr double kBarWidth = 300, kBarHeight = 20;
constexpr float kProgress = 0.66f;
const gfx::Color kBarBackground = gfx::Color::rgb(239, 239, 239);
const gfx::Color kBarFill = gfx::Color::rgb(27, 206, 0);

// Owns one ARGB32 image at kScale pixels per unit: the 300 × 20 bar gets 600 × 40 pixels, the 375
// × 667 page 750 × 1334.
struct Surface {
    cairo_surface_t* surface;
    Surface(double width, double height)
        : surface(cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, static_cast<int>(width * kScale), static_cast<int>(height * kScale)))
    {
    }
    ~Surface() { cairo_surface_destroy(surface); }
    // A copy would hold the same cairo surface and destroy it a second time, so sharing goes
    // through shared_ptr.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // The caller owns the returned context and must pass it to end(), which releases it.
    cairo_t* begin() const
    {
        cairo_t* cr = cairo_create(surface);
        // The surface is reused from frame to frame. Without the clear, translucent ink and
        // antialiased edges would build up over the last frame. OVER has to come back afterwards,
        // or all later drawing would erase too.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, kScale, kScale);
        return cr;
    }
    void end(cairo_t* cr) const
    {
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
};

// The stripe offset of frame n, as the stripe timer moves it.
float stripeOffset(int frame, float stripeWidth)
{
    // Walks from -stripeWidth up to 0 in steps of one unit, then starts again. With a stripe width
    // of 20 the modulus is 21: frame 0 gives -20, frame 20 gives 0 and frame 21 gives -20 again.
    return -stripeWidth + static_cast<float>(frame % static_cast<int>(stripeWidth + 1));
}

void setSource(cairo_t* cr, const gfx::Color& color)
{
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // Keeps opposite corners from overlapping: the bar's fill asks for radius 10 at height 19 and
    // gets 9.5.
    radius = std::min({radius, width / 2, height / 2});
    // Starts without a current point, so no stray line runs into the first arc. Cairo joins each
    // following arc to the last with a straight edge, which draws the sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The same picture drawn by hand: rounded background, flat fill, white stripes, the percentage.
class AnchorBar {
public:
    AnchorBar()
        : context_(gfx::detail::TextEngine::shared().context())
        , description_(pango_font_description_new())
    {
        pango_font_description_set_family(description_, "WenQuanYi Micro Hei");
        pango_font_description_set_weight(description_, PANGO_WEIGHT_BOLD);
        // An absolute size is in layout units, not points, so the glyphs are 10 units high before
        // the context's scale of 2.
        pango_font_description_set_absolute_size(description_, 10 * PANGO_SCALE);
        // The text is the same every frame: laid out once, as a hand-written bar would keep it.
        layout_ = pango_layout_new(context_);
        pango_layout_set_font_description(layout_, description_);
        pango_layout_set_text(layout_, "66%", -1);
        PangoRectangle logical;
        pango_layout_get_extents(layout_, nullptr, &logical);
        // Pango reports extents in 1/PANGO_SCALE units; draw() needs them in the bar's own units
        // to place the text.
        textWidth_ = logical.width / static_cast<double>(PANGO_SCALE);
        textHeight_ = logical.height / static_cast<double>(PANGO_SCALE);
    }
    ~AnchorBar()
    {
        // The context is borrowed from the shared text engine and is not released here; only the
        // layout and the description belong to this class.
        g_object_unref(layout_);
        pango_font_description_free(description_);
    }
    AnchorBar(const AnchorBar&) = delete;
    AnchorBar& operator=(const AnchorBar&) = delete;

    bool draw(float offset, float stripeWidth)
    {
        cairo_t* cr = surface_.begin();
        const double radius = kBarHeight / 2;
        roundedRect(cr, 0, 0, kBarWidth, kBarHeight, radius);
        setSource(cr, kBarBackground);
        // The path survives the fill so that the same outline can become the clip; cairo_clip then
        // consumes it, leaving the next roundedRect an empty path.
        cairo_fill_preserve(cr);
        cairo_clip(cr);

        // Inset by half a unit on each side: 300 × 0.66 - 1 gives a fill about 197 wide and 19
        // high.
        const double x = 0.5, y = 0.5, width = kBarWidth * kProgress - 1, height = kBarHeight - 1;
        roundedRect(cr, x, y, width, height, radius);
        setSource(cr, kBarFill);
        cairo_fill_preserve(cr);
        // Clips only intersect, so the stripes stay inside both the background and the fill.
        // Nothing has to be restored, as the context ends with the frame.
        cairo_clip(cr);
        // Starting at or left of zero lets a partly hidden stripe cover the left end. Each one is
        // a slanted band half a stripe width across, its top shifted right by a quarter; the clip
        // trims what sticks out.
        for (double left = offset; left < width; left += stripeWidth) {
            cairo_move_to(cr, left, y + height);
            cairo_line_to(cr, left + 0.25 * stripeWidth, 0);
            cairo_line_to(cr, left + 0.75 * stripeWidth, 0);
            cairo_line_to(cr, left + 0.5 * stripeWidth, y + height);
            cairo_close_path(cr);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
        cairo_fill(cr);

        // White ink: the grade green is a dark colour to the bar.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        // Right-aligned 6 units inside the fill's end and centred on its height: the text's right
        // edge lies near 0.5 + 197 - 6 = 191.5.
        cairo_move_to(cr, x + width - 6 - textWidth_, y + height / 2 - textHeight_ / 2);
        pango_cairo_show_layout(cr, layout_);
        surface_.end(cr);
        return true;
    }

private:
    Surface surface_{kBarWidth, kBarHeight};
    PangoContext* context_;
    PangoFontDescription* description_;
    PangoLayout* layout_ = nullptr;
    double textWidth_ = 0;
    double textHeight_ = 0;
};

// The grade view's bar as that view sets it up.
std::shared_ptr<TRMProgressView> gradeBar()
{
    auto bar = std::make_shared<TRMProgressView>(ui::Rect{0, 0, kBarWidth, kBarHeight});
    bar->setShowBackground(true);
    bar->setBackground(kBarBackground);
    bar->setColor(kBarFill);
    bar->setFlat(true);
    bar->setShowStroke(false);
    bar->setShowText(true);
    bar->setShowBackgroundInnerShadow(false);
    bar->setType(0);
    // Set without the fill's animation; then animated: the stripes move every frame.
    bar->setAnimate(false);
    bar->setProgress(kProgress);
    bar->setAnimate(true);
    return bar;
}

const bench::Pair kProgressFrame("progress-frame", [] {
    auto bar = gradeBar();
    const float stripeWidth = bar->stripeWidth();
    auto surface = std::make_shared<Surface>(kBarWidth, kBarHeight);
    auto anchor = std::make_shared<AnchorBar>();
    // Each side counts its own frames, so both step through the same offsets however often the
    // other one runs. The counters sit behind pointers because a non-mutable lambda could not
    // increment a captured int.
    auto oursFrame = std::make_shared<int>(0);
    auto anchorFrame = std::make_shared<int>(0);
    return bench::Sides{[bar, surface, oursFrame, stripeWidth] {
                            bar->setOffset(stripeOffset((*oursFrame)++, stripeWidth));
                            bar->setNeedsDisplay();
                            cairo_t* cr = surface->begin();
                            {
                                // The inner scope ends the painter before end() destroys the
                                // context it draws on.
                                gfx::Painter painter(cr);
                                ui::ViewRenderer::drawContent(*bar, painter);
                            }
                            surface->end(cr);
                            return true;
                        },
        [anchor, anchorFrame, stripeWidth] {
            return anchor->draw(stripeOffset((*anchorFrame)++, stripeWidth), stripeWidth);
        }};
});

// ---- picture-page: a 2048 × 1536 picture on a 375 × 667 page ----

constexpr double kPageWidth = 375, kPageHeight = 667;

gfx::Image largePicture()
{
    // At scale 1 the canvas units are the picture's pixels.
    gfx::BitmapCanvas canvas({2048, 1536}, 1);
    canvas.painter().drawLinearGradient(
        {{0, gfx::Color::rgb(38, 92, 178)}, {1, gfx::Color::rgb(250, 190, 120)}}, {0, 0}, {0, 1536});
    canvas.painter().setFillColor(gfx::Color::rgb(46, 96, 64));
    canvas.painter().fillEllipse({300, 900, 1400, 900});
    // Decoded from JPEG, as a download would be.
    return *gfx::Image::decode(*canvas.image().jpegData(0.85));
}

const bench::Pair kPicturePage("picture-page", [] {
    const gfx::Image picture = largePicture();
    auto page = DV_ImageZoomView::make({0, 0, kPageWidth, kPageHeight});
    page->setImageViewWithImg(picture);
    page->layoutIfNeeded();
    auto surface = std::make_shared<Surface>(kPageWidth, kPageHeight);
    // The anchor takes its size from the view's own rule, so both draw the picture equally large.
    const gfx::Size fitted
        = DV_ImageZoomView::newSizeByoriginalSize(picture.size(), {kPageWidth, kPageHeight});
    return bench::Sides{[page, surface] {
                            page->setNeedsDisplay();
                            cairo_t* cr = surface->begin();
                            {
                                gfx::Painter painter(cr);
                                ui::ViewRenderer::drawContent(*page, painter);
                            }
                            surface->end(cr);
                            return true;
                        },
        [picture, surface, fitted] {
            cairo_t* cr = surface->begin();
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            // Moves in page units first, then scales to picture pixels; the other way round the
            // margins would shrink too. A fitted size of 375 × 281.25, for example, gives a top
            // margin of 192.875 and a scale of 375 / 2048, about 0.183.
            cairo_translate(cr, (kPageWidth - fitted.width) / 2, (kPageHeight - fitted.height) / 2);
            cairo_scale(cr, fitted.width / picture.pixelWidth(), fitted.height / picture.pixelHeight());
            cairo_set_source_surface(cr, picture.cairoSurface(), 0, 0);
            // The filter belongs to the pattern that cairo_set_source_surface has just made, so it
            // must be set after that call.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            surface->end(cr);
            return true;
        }};
});

} // namespace

} // namespace widget_bench
