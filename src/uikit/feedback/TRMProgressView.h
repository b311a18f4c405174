#pragma once

#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "ui/View.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A drawn bar with rounded ends: an animated fill, moving diagonal stripes (or gradient bands) and an
// optional percentage. Switches left unset answer their defaults. The bar owns its two timers: they
// end with it. The stripes move only while the bar is on screen (in a shown window, nothing above it
// hidden): the stripe timer stops when the bar leaves, or at its next tick once it is out of sight,
// and starts again when the bar comes back or is drawn; each tick redraws only the bar, and only when
// it shows stripes or bands.
class TRMProgressView : public ui::View {
public:
    // The stripes travel 50 points a second, in steps of 2 points: 25 ticks a second look as smooth
    // as more for stripes this slow, at half the wake-ups and redraws.
    static constexpr double kStripeInterval = 0.04;
    static constexpr float kStripeStep = 2;
    static constexpr double kProgressInterval = 0.008;

    explicit TRMProgressView(ui::Rect frame = {});

    bool animate() const { return animate_.value_or(true); }
    // true lets the stripes move (the timer runs while the bar is on screen), false stops them.
    void setAnimate(bool animate);
    gfx::Color color() const;
    // Also drops the cached gradient band.
    void setColor(const gfx::Color& color);
    float progress() const { return progress_; }
    // The target; an animated bar moves there by 0.01 per progress tick, another jumps.
    void setProgress(float progress);
    float progressToAnimateTo() const { return progressToAnimateTo_; }
    float labelProgress = 0;
    gfx::Color background() const;
    void setBackground(const gfx::Color& color);
    bool flat() const { return flat_.value_or(false); }
    void setFlat(bool flat);
    bool showStroke() const { return showStroke_.value_or(true); }
    void setShowStroke(bool show);
    bool showText() const { return showText_.value_or(true); }
    void setShowText(bool show);
    bool showBackground() const { return showBackground_.value_or(true); }
    void setShowBackground(bool show);
    bool showBackgroundInnerShadow() const { return showBackgroundInnerShadow_.value_or(true); }
    void setShowBackgroundInnerShadow(bool show);
    std::optional<double> outerStrokeWidth() const { return outerStrokeWidth_; }
    std::optional<double> progressInset() const { return progressInset_; }
    // Half the frame's height unless set.
    double borderRadius() const;
    // 0 stripes, 1 gradient bands, anything else neither.
    int32_t type() const { return type_; }
    void setType(int32_t type);
    float offset() const { return offset_; }
    void setOffset(float offset) { offset_ = offset; }
    // Always 15 for gradient bands and 50 otherwise, whatever was set.
    float stripeWidth();
    void setStripeWidth(float width) { stripeWidth_ = width; }
    gfx::Size stripeSize() const { return stripeSize_; }
    // One gradient band, built on first use.
    const gfx::Image& gradientProgress();
    // Text shown instead of the percentage; none shows the percentage again.
    // kept-uncalled: the bar's own caption override; the grade bar shows the percentage
    void overrideProgressText(std::optional<std::string> text);

    // One step of each timer; a stripe step out of sight stops the stripe timer instead.
    void incrementOffset();
    void incrementAnimatingProgress();
    bool isStriping() const { return timer_.isValid(); }
    bool isAnimatingProgress() const { return animationTimer_.isValid(); }

    void drawRect(gfx::Painter& painter, const ui::Rect& rect) override;
    void didMoveToWindow() override;
    // How many times the bar's shapes and text were drawn: a striping bar draws each position of its
    // stripes once and shows the kept picture at every later tick.
    uint64_t barDrawings() const { return barDrawings_; }

private:
    // One picture of the bar per stripe position, for the pixel grid it was drawn on.
    struct Pictures {
        double scale = 0;
        gfx::Point phase;
        gfx::Size size;
        std::vector<std::pair<float, gfx::Image>> byOffset;
    };
    void drawBar(gfx::Painter& painter);
    // Whether the stripes or bands are drawn: a fill neither empty nor full, of type 0 or 1.
    bool showsStripes() const;
    // Shows the kept picture for the stripes' position (drawing it first when missing); false when the
    // painter cannot show a picture pixel for pixel (turned or stretched), so the bar is drawn.
    bool drawPicture(gfx::Painter& painter);
    // Something the bar shows changed: the kept pictures go and the bar is drawn again.
    void changed();
    void drawBackground(gfx::Painter& painter, const ui::Rect& rect);
    void drawProgress(gfx::Painter& painter, const ui::Rect& frame);
    void drawStripes(gfx::Painter& painter, const gfx::Path& bar, const ui::Rect& rect);
    void drawGradientBands(gfx::Painter& painter, const gfx::Path& bar, const ui::Rect& rect);
    void drawLabel(gfx::Painter& painter, const ui::Rect& bar);
    base::Timer makeTimer(double interval, void (TRMProgressView::*step)());
    bool isOnScreen() const;
    // Starts or stops the stripe timer as `animate` and being on screen say.
    void updateStriping();

    std::optional<bool> animate_;
    std::optional<gfx::Color> color_;
    float progress_ = 0;
    std::optional<gfx::Color> background_;
    std::optional<bool> flat_;
    std::optional<bool> showStroke_;
    std::optional<bool> showText_;
    std::optional<bool> showBackground_;
    std::optional<bool> showBackgroundInnerShadow_;
    std::optional<double> outerStrokeWidth_;
    std::optional<double> progressInset_;
    std::optional<double> borderRadius_;
    int32_t type_ = 0;
    float offset_ = 0;
    base::Timer timer_;
    float stripeWidth_ = 0;
    gfx::Image gradientProgress_;
    std::optional<std::string> progressTextOverride_;
    base::Timer animationTimer_;
    float progressToAnimateTo_ = 0;
    gfx::Size stripeSize_;
    Pictures pictures_;
    uint64_t barDrawings_ = 0;
};
