// Text measuring and frame drawing through gfx against the same work done with pango and cairo
// directly, on the same pinned fonts and in the same run.
#include "gfx/BitmapCanvas.h"
#include "gfx/Image.h"
#include "gfx/Painter.h"
#include "gfx/TextEngine.h"
#include "gfx/TextMeasure.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx_bench {

namespace {

// Post titles as a list shows them: Chinese and Latin words of every length, from a fixed seed.
const std::vector<std::string>& titles()
{
    // Built once, on the first call, and the same on every run: the seed is fixed and unsigned
    // arithmetic wraps at 32 bits. The "#i" prefix keeps all thousand rows distinct, so no two can
    // share a cached measure.
    static const std::vector<std::string> rows = [] {
        static const char* const kWords[]
            = {"频道", "今天", "讨论", "分享", "社区", "活动", "Velmora", "post", "reply", "音乐", "旅行",
                "photo", "周末", "好看的", "channel", "新闻", "update", "大家", "一起", "today"};
        std::vector<std::string> out;
        uint32_t seed = 12345;
        for (int i = 0; i < 1000; ++i) {
            std::string row = "#" + std::to_string(i) + " ";
            seed = seed * 1664525u + 1013904223u;
            // The top byte modulo 28 gives 0 to 27, so a row has 2 to 29 words.
            int words = 2 + static_cast<int>(seed >> 24) % 28;
            for (int w = 0; w < words; ++w) {
                seed = seed * 1664525u + 1013904223u;
                // The word comes from the upper bits because the low bits of such a generator
                // repeat after short periods. The modulus must stay equal to the number of entries
                // in kWords.
                row += kWords[(seed >> 16) % 20];
                if ((seed >> 8) % 3 == 0)
                    row += ' ';
            }
            out.push_back(row);
        }
        return out;
    }();
    return rows;
}

constexpr double kTitleSize = 18;
constexpr double kTitleWidth = 355; // a 375-point screen less 20

// The row's title height as the list computes it: wrapped within the width, at most two lines.
double oursTitleHeight(const std::string& title)
{
    gfx::Font font = gfx::Font::systemFont(kTitleSize);
    double height = gfx::measureText(title, font, {kTitleWidth, 999}).height;
    // A title of one line keeps its measured height; one that wraps to five lines still counts as
    // two.
    return std::min(height, 2 * font.lineHeight());
}

// The caller owns the result and must release it with pango_font_description_free. The size is
// absolute, so 18 becomes 18 × 1024 pango units whatever the resolution; a size in points would be
// scaled by the context's dpi and no longer match the list's font size.
PangoFontDescription* anchorDescription(double size)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, "WenQuanYi Micro Hei");
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    return description;
}

// Lays the title out afresh on each call, with nothing kept between calls. The logical extents,
// which cover whole lines and not just the inked glyphs, are in pango units, hence the division
// before the cap. The cap is the same two lines as in oursTitleHeight.
double anchorTitleHeight(PangoContext* context, const PangoFontDescription* description, double lineHeight,
    const std::string& title)
{
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_width(layout, static_cast<int>(kTitleWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, title.data(), static_cast<int>(title.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return std::min(logical.height / static_cast<double>(PANGO_SCALE), 2 * lineHeight);
}

// The measuring pairs' unit: every tenth title, a hundred titles of every length.
const std::vector<std::string>& sample()
{
    // Takes rows 0, 10, 20 up to 990, copied once so that picking them costs nothing in the timed
    // passes.
    static const std::vector<std::string> rows = [] {
        std::vector<std::string> out;
        for (size_t i = 0; i < titles().size(); i += 10)
            out.push_back(titles()[i]);
        return out;
    }();
    return rows;
}

// Serves both measuring pairs: whether it meets a cold or a warm cache depends only on whether the
// caller emptied the cache just before. The result is constant, as there is no failure to report.
bool measureOurs()
{
    for (const std::string& title : sample())
        benchmark::DoNotOptimize(oursTitleHeight(title));
    return true;
}

// The anchor: a pango layout of each title, at the list's title size.
class AnchorTitles {
public:
    // The context is borrowed from the shared engine and is not released here, while the
    // description belongs to this object. The line height comes from gfx, so both sides cap at the
    // same number, and it is worked out once, outside the timed passes.
    AnchorTitles()
        : context_(gfx::detail::TextEngine::shared().context())
        , description_(anchorDescription(kTitleSize))
        , lineHeight_(gfx::Font::systemFont(kTitleSize).lineHeight())
    {
    }
    ~AnchorTitles() { pango_font_description_free(description_); }
    // A copy would hold the same description pointer and free it a second time.
    AnchorTitles(const AnchorTitles&) = delete;
    AnchorTitles& operator=(const AnchorTitles&) = delete;

    bool measure() const
    {
        for (const std::string& title : sample())
            benchmark::DoNotOptimize(anchorTitleHeight(context_, description_, lineHeight_, title));
        return true;
    }

private:
    PangoContext* context_;
    PangoFontDescription* description_;
    double lineHeight_;
};

// Each title measured for the first time: our cache is emptied before each pass (the emptying is
// part of the measured unit; it is small against a hundred layouts).
const bench::Pair kTextMeasureCold("text-measure-cold", [] {
    auto anchor = std::make_shared<AnchorTitles>();
    return bench::Sides{[] {
                            gfx::clearTextMeasureCache();
                            return measureOurs();
                        },
        [anchor] { return anchor->measure(); }};
});

// Every title measured again: ours answers from its cache.
const bench::Pair kTextMeasureWarm("text-measure-warm", [] {
    // Emptied and then filled with the very sample that is timed, so even the first timed pass
    // finds its titles already measured.
    gfx::clearTextMeasureCache();
    measureOurs();
    auto anchor = std::make_shared<AnchorTitles>();
    return bench::Sides{measureOurs, [anchor] { return anchor->measure(); }};
});

// --- A frame of 30 labels and 10 pictures at 375 × 667 points, 2× ------------------------------

constexpr double kFrameWidth = 375, kFrameHeight = 667, kScale = 2;
constexpr int kLabels = 30, kPictures = 10;
constexpr double kLabelSize = 15, kLabelWidth = 250;
constexpr double kPictureSide = 50;

// Both sides draw into this one surface, of 750 × 1334 pixels, and from the same decoded pictures.
// Each side begins by covering it in white, so neither depends on what the other left.
struct Frame {
    cairo_surface_t* surface;
    std::vector<gfx::Image> pictures;

    Frame()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kFrameWidth * kScale),
            static_cast<int>(kFrameHeight * kScale));
        for (int i = 0; i < kPictures; ++i) {
            // 160 × 160 pixel pictures, decoded from PNG as downloads would be.
            gfx::BitmapCanvas canvas({80, 80}, 2);
            // The gradient's red and the ellipse's place change with i, so the ten pictures differ
            // in their pixels.
            canvas.painter().drawLinearGradient(
                {{0, gfx::Color::rgb(20 * i, 120, 200)}, {1, gfx::Color::white(1)}}, {0, 0}, {80, 80});
            canvas.painter().setFillColor(gfx::Color::rgb(255, 102, 0));
            canvas.painter().fillEllipse({10.0 + i, 10, 40, 40});
            pictures.push_back(*gfx::Image::decode(*canvas.image().pngData(), 2));
        }
    }
    ~Frame() { cairo_surface_destroy(surface); }

    static Frame& shared()
    {
        // Made on first use and kept until the process ends, which is why the sides can hold a
        // plain pointer to it.
        static Frame frame;
        return frame;
    }
};

// Labels start at x 70, right of the pictures, which end at 60. Rows are 21.5 apart but 40 high,
// so a second line runs into the next label's row; both sides take the same rectangles.
gfx::Rect labelRect(int i)
{
    return {kPictureSide + 20, 8.0 + i * 21.5, kLabelWidth, 40};
}

// Rows are 64 apart with a side of 50, so the tenth picture spans 584 to 634 and stays within the
// frame's 667.
gfx::Rect pictureRect(int i)
{
    return {10, 8.0 + i * 64, kPictureSide, kPictureSide};
}

bool renderOurs(Frame& frame, const gfx::Font& font, const gfx::TextOptions& options)
{
    cairo_t* cr = cairo_create(frame.surface);
    cairo_scale(cr, kScale, kScale);
    {
        // The inner block ends the painter's life before the cairo context it draws on is
        // destroyed.
        gfx::Painter painter(cr);
        painter.setFillColor(gfx::Color::white(1));
        painter.fillRect({0, 0, kFrameWidth, kFrameHeight});
        for (int i = 0; i < kPictures; ++i)
            painter.drawImage(frame.pictures[static_cast<size_t>(i)], pictureRect(i));
        painter.setFillColor(gfx::Color::rgb(50, 50, 50));
        for (int i = 0; i < kLabels; ++i)
            painter.drawText(titles()[static_cast<size_t>(i)], labelRect(i), font, options);
    }
    cairo_destroy(cr);
    // Completes any pending drawing to the pixels, so that it falls within the timed pass; the
    // anchor ends the same way.
    cairo_surface_flush(frame.surface);
    return true;
}

// Repeats renderOurs step by step in plain cairo and pango: white ground, pictures, then labels. A
// change to the order, rectangles or text limits of one must be made in the other, or the ratio
// compares different frames.
bool renderAnchor(Frame& frame, PangoContext* context, const PangoFontDescription* description)
{
    cairo_t* cr = cairo_create(frame.surface);
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int i = 0; i < kPictures; ++i) {
        const gfx::Image& picture = frame.pictures[static_cast<size_t>(i)];
        gfx::Rect rect = pictureRect(i);
        // Without the save and restore each picture's shift and scale would add to those of the
        // one before.
        cairo_save(cr);
        cairo_translate(cr, rect.x(), rect.y());
        // Maps the picture's pixels to points: 50 / 160 = 0.3125. This must come before the source
        // is set, because cairo fixes a source to the coordinates in force at that moment.
        cairo_scale(cr, rect.width() / picture.pixelWidth(), rect.height() / picture.pixelHeight());
        cairo_set_source_surface(cr, picture.cairoSurface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_set_source_rgb(cr, 50 / 255.0, 50 / 255.0, 50 / 255.0);
    for (int i = 0; i < kLabels; ++i) {
        const std::string& text = titles()[static_cast<size_t>(i)];
        gfx::Rect rect = labelRect(i);
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, description);
        pango_layout_set_width(layout, static_cast<int>(rect.width() * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // A negative height counts lines per paragraph, so this allows two. Pango heeds it only
        // when ellipsizing is on, so the next call is needed too. Together they mirror the
        // lineLimit and TruncateTail given to our side.
        pango_layout_set_height(layout, -2);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        cairo_move_to(cr, rect.x(), rect.y());
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }
    cairo_destroy(cr);
    cairo_surface_flush(frame.surface);
    return true;
}

const bench::Pair kRenderFrame("render-frame", [] {
    Frame* frame = &Frame::shared();
    gfx::Font font = gfx::Font::systemFont(kLabelSize);
    gfx::TextOptions options;
    options.lineBreakMode = gfx::LineBreakMode::TruncateTail;
    options.lineLimit = 2;
    PangoContext* context = gfx::detail::TextEngine::shared().context();
    // The anchor's lambda shares ownership of the description, which is freed with the last copy
    // of that lambda.
    std::shared_ptr<PangoFontDescription> description(
        anchorDescription(kLabelSize), &pango_font_description_free);
    return bench::Sides{[frame, font, options] { return renderOurs(*frame, font, options); },
        [frame, context, description] { return renderAnchor(*frame, context, description.get()); }};
});

} // namespace

} // namespace gfx_bench
