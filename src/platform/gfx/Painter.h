#pragma once

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/GraphicsTypes.h"
#include "gfx/Image.h"
#include "gfx/Path.h"
#include "gfx/TextMeasure.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace gfx {

class TextLayout;

struct GradientStop {
    double location; // 0…1 along the gradient
    Color color;
};

// Draws on a cairo context in points. The drawing state (colours, line style, blend mode, alpha,
// transform and clip) is saved and restored together by save() and restore(). Text drawing uses the
// text engine: main thread only.
class Painter {
public:
    // Draws on `cairo` (a reference is taken); the context's current transform maps points to pixels.
    explicit Painter(cairo_t* cairo);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void save();
    void restore();

    void translate(double dx, double dy);
    void rotate(double radians);
    void scale(double sx, double sy);
    void concat(const AffineTransform& transform);
    // The transform from points to the context's device pixels.
    AffineTransform transform() const;
    // The transform from points to the pixels of the surface drawn on (its own scale and offset too).
    AffineTransform pixelTransform() const;

    void setFillColor(const Color& color) { state_.fill = color; }
    void setStrokeColor(const Color& color) { state_.stroke = color; }
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setBlendMode(BlendMode mode) { state_.blend = mode; }
    // Multiplies everything drawn (fills, strokes, images, text).
    void setAlpha(double alpha) { state_.alpha = alpha; }
    // Fills drawn after this cast a shadow under them, within the clip: the shape's coverage blurred by
    // `blur` points (three box blurs, close to a Gaussian), moved by `offset` points and painted in
    // `color`. Offset and blur follow the transform's scale, not its rotation. A clear colour ends it.
    void setShadow(Point offset, double blur, const Color& color);
    const Color& fillColor() const { return state_.fill; }
    const Color& strokeColor() const { return state_.stroke; }

    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);
    void clearRect(const Rect& rect);
    void fillRoundedRect(const Rect& rect, double radius);
    void strokeRoundedRect(const Rect& rect, double radius);
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);
    void fillPath(const Path& path, FillRule rule = FillRule::NonZero);
    void strokePath(const Path& path);
    // Fills the current clip with the gradient from `start` to `end`; beyond the ends it continues
    // with the end colours when asked, else leaves the area untouched.
    void drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end,
        bool extendStart = false, bool extendEnd = false);

    // Intersects the clip with the path or rectangle.
    void clip(const Path& path, FillRule rule = FillRule::NonZero);
    void clipToRect(const Rect& rect);
    // The clip's bounding box in points.
    Rect clipBounds() const;
    // The clip as rectangles in points when it is made of whole device pixels; nullopt when it is a
    // path or an edge cuts through a pixel.
    std::optional<std::vector<Rect>> pixelClipRectangles() const;
    // Whether a fill in an opaque colour now replaces what it covers: the normal blend, no shadow and
    // full alpha.
    bool fillsReplace() const
    {
        return state_.blend == BlendMode::Normal && state_.shadowColor.alpha <= 0 && state_.alpha >= 1;
    }

    // Draws the image scaled into the rectangle; a stretchable image keeps its caps.
    void drawImage(
        const Image& image, const Rect& rect, InterpolationQuality quality = InterpolationQuality::Medium);
    // At its size in points, top left at `point`.
    void drawImage(const Image& image, Point point);

    // Plain text in the fill colour, laid out in the rectangle as measureText lays it out; lines that
    // do not fit the rectangle's height are not drawn.
    void drawText(std::string_view text, const Rect& rect, const Font& font, const TextOptions& options = {});
    // One line, its top left at `point`.
    void drawText(std::string_view text, Point point, const Font& font);
    // Attributed text laid out in the rectangle; text without a colour takes the fill colour. A
    // truncating paragraph ends in "…" on line `lineLimit` (its first line when 0).
    void drawAttributedText(const AttributedString& text, const Rect& rect, int lineLimit = 0);
    // A laid-out text with its box's top left at `origin`: its first `lineCount` lines (all by
    // default), of which only those within the clip are drawn.
    void drawTextLayout(const TextLayout& layout, Point origin, size_t lineCount = SIZE_MAX);

    cairo_t* cairo() const { return cairo_; }

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        BlendMode blend = BlendMode::Normal;
        double alpha = 1;
        Point shadowOffset;
        double shadowBlur = 0;
        Color shadowColor = Color::clear();
    };
    void drawShadow(const Path& path, FillRule rule);
    void setSource(const Color& color);
    void applyBlend();
    void appendPath(const Path& path);
    void paintSource();

    cairo_t* cairo_;
    State state_;
    std::vector<State> saved_;

public:
    // The transform and drawing state (colours, blend, alpha, shadow) to come back to, without the clip
    // or line style: for drawing that changes no more than those, far cheaper than save and restore.
    class Mark {
        friend class Painter;
        AffineTransform transform_;
        State state_;
    };
    Mark mark() const;
    void backTo(const Mark& mark);
};

} // namespace gfx
