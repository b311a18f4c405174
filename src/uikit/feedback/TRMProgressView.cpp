#include "uikit/feedback/TRMProgressView.h"

#include "core/util/html.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/TextMeasure.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const gfx::Color kDefaultColor{0.07, 0.56, 1.0, 1};
const gfx::Color kDefaultBackground{0.51, 0.51, 0.51, 1};

} // namespace

TRMProgressView::TRMProgressView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
}

base::Timer TRMProgressView::makeTimer(double interval, void (TRMProgressView::*step)())
{
    // The timer belongs to the bar: it never keeps the bar alive and dies with it.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    return base::RunLoop::main().schedule(interval, true, [weak, this, step] {
        if (weak.lock())
            (this->*step)();
    });
}

void TRMProgressView::setAnimate(bool animate)
{
    animate_ = animate;
    updateStriping();
}

bool TRMProgressView::isOnScreen() const
{
    if (isHidden() || alpha() <= 0)
        return false;
    const ui::View* root = this;
    for (const ui::View* v = superviewPointer(); v; v = v->superviewPointer()) {
        if (v->isHidden() || v->alpha() <= 0)
            return false;
        root = v;
    }
    const ui::Window* window = root->asWindow();
    return window && window->isVisible();
}

void TRMProgressView::updateStriping()
{
    // Only an animate set to true moves the stripes; left unset, the bar answers true but stands.
    if (!animate_.value_or(false) || !isOnScreen()) {
        timer_.invalidate();
        pictures_.byOffset.clear();
    } else if (!timer_.isValid())
        timer_ = makeTimer(kStripeInterval, &TRMProgressView::incrementOffset);
}

void TRMProgressView::didMoveToWindow()
{
    updateStriping();
}

gfx::Color TRMProgressView::color() const
{
    return color_.value_or(kDefaultColor);
}

void TRMProgressView::setColor(const gfx::Color& color)
{
    color_ = color;
    gradientProgress_ = {};
    changed();
}

void TRMProgressView::setProgress(float progress)
{
    if (!std::isfinite(progress))
        progress = 0;
    progressToAnimateTo_ = progress;
    if (animate()) {
        animationTimer_ = makeTimer(kProgressInterval, &TRMProgressView::incrementAnimatingProgress);
    } else {
        progress_ = progress;
        changed();
    }
}

gfx::Color TRMProgressView::background() const
{
    return background_.value_or(kDefaultBackground);
}

void TRMProgressView::setBackground(const gfx::Color& color)
{
    background_ = color;
    changed();
}

void TRMProgressView::setFlat(bool flat)
{
    flat_ = flat;
    changed();
}

void TRMProgressView::setShowStroke(bool show)
{
    showStroke_ = show;
    changed();
}

void TRMProgressView::setShowText(bool show)
{
    showText_ = show;
    changed();
}

void TRMProgressView::setShowBackground(bool show)
{
    showBackground_ = show;
    changed();
}

void TRMProgressView::setShowBackgroundInnerShadow(bool show)
{
    showBackgroundInnerShadow_ = show;
    changed();
}

double TRMProgressView::borderRadius() const
{
    return borderRadius_.value_or(frame().height() / 2);
}

void TRMProgressView::setType(int32_t type)
{
    type_ = type;
    changed();
}

float TRMProgressView::stripeWidth()
{
    stripeWidth_ = type_ == 1 ? 15 : 50;
    return stripeWidth_;
}

const gfx::Image& TRMProgressView::gradientProgress()
{
    if (gradientProgress_.isNull() && stripeSize_.width > 0 && stripeSize_.height > 0) {
        gfx::BitmapCanvas canvas(stripeSize_, 2);
        const double middle = stripeSize_.height / 2;
        canvas.painter().drawLinearGradient(
            {{0, gfx::Color::clear()}, {0.5, html::darkerColor(html::darkerColor(color())).withAlpha(0.3)},
                {1, gfx::Color::clear()}},
            {0, middle}, {stripeSize_.width, middle});
        gradientProgress_ = canvas.image();
    }
    return gradientProgress_;
}

void TRMProgressView::overrideProgressText(std::optional<std::string> text)
{
    progressTextOverride_ = std::move(text);
    changed();
}

void TRMProgressView::incrementOffset()
{
    // Hidden, or under something hidden: nothing tells the bar, so the tick finds out. Drawing it
    // again starts the timer again.
    if (!isOnScreen()) {
        timer_.invalidate();
        pictures_.byOffset.clear();
        return;
    }
    // One stripe width further is the same picture: the offset stays within (-width, 0].
    const float width = stripeWidth();
    offset_ = offset_ + kStripeStep > 0 ? offset_ + kStripeStep - width : offset_ + kStripeStep;
    // An empty or full bar shows no stripes: the tick moves nothing a member sees.
    if (showsStripes())
        setNeedsDisplayInRect(bounds());
}

bool TRMProgressView::showsStripes() const
{
    return progress_ > 0 && progress_ != 1.0f && (type_ == 0 || type_ == 1);
}

void TRMProgressView::incrementAnimatingProgress()
{
    // Beyond empty and twice full the bar looks the same, so the steps stay within that range and the
    // end jumps to the exact value: a far target still arrives in about 200 ticks.
    const float from = std::clamp(progress_, 0.0f, 2.0f);
    const float to = std::clamp(progressToAnimateTo_, 0.0f, 2.0f);
    if (std::fabs(from - to) <= 0.01f + 1e-6f) {
        progress_ = progressToAnimateTo_;
        animationTimer_.invalidate();
    } else {
        progress_ = from + (from < to ? 0.01f : -0.01f);
    }
    pictures_.byOffset.clear();
    setNeedsDisplayInRect(bounds());
}

void TRMProgressView::changed()
{
    pictures_.byOffset.clear();
    setNeedsDisplay();
}

void TRMProgressView::drawRect(gfx::Painter& painter, const ui::Rect&)
{
    updateStriping();
    // Only the stripes move at a tick, and they come back to the same place after one stripe width: a
    // striping bar keeps a picture per position. A bar whose fill is still moving is drawn.
    if (isStriping() && !isAnimatingProgress() && drawPicture(painter))
        return;
    pictures_.byOffset.clear();
    drawBar(painter);
}

bool TRMProgressView::drawPicture(gfx::Painter& painter)
{
    const gfx::AffineTransform t = painter.transform();
    const ui::Rect rect = bounds();
    // Past the bounds only a fill beyond full would draw, and a shown background clips it.
    const bool inside = progress_ <= 1 || showBackground();
    if (t.b != 0 || t.c != 0 || t.a <= 0 || t.a != t.d || !inside || rect.isEmpty())
        return false;
    // The picture is drawn on the pixel grid it is shown on: where the bounds' corner falls within its
    // pixel, with a margin for the stroke's half width.
    constexpr double kMargin = 1;
    const double scale = t.a;
    const double x = (rect.minX() - kMargin) * scale + t.tx, y = (rect.minY() - kMargin) * scale + t.ty;
    const gfx::Point phase{x - std::floor(x), y - std::floor(y)};
    const gfx::Size size{rect.width() + 2 * kMargin, rect.height() + 2 * kMargin};
    if (scale != pictures_.scale || !(phase == pictures_.phase) || !(size == pictures_.size))
        pictures_ = {scale, phase, size, {}};
    // Without stripes or bands every position looks the same.
    const float position = showsStripes() ? offset_ : 0;
    auto found = std::find_if(pictures_.byOffset.begin(), pictures_.byOffset.end(),
        [position](const auto& kept) { return kept.first == position; });
    if (found == pictures_.byOffset.end()) {
        const int width = static_cast<int>(std::ceil(size.width * scale + phase.x));
        const int height = static_cast<int>(std::ceil(size.height * scale + phase.y));
        gfx::BitmapCanvas canvas({width / scale, height / scale}, scale);
        canvas.painter().translate(
            phase.x / scale - rect.minX() + kMargin, phase.y / scale - rect.minY() + kMargin);
        drawBar(canvas.painter());
        pictures_.byOffset.emplace_back(position, canvas.takeImage());
        found = std::prev(pictures_.byOffset.end());
    }
    painter.drawImage(found->second,
        gfx::Point{rect.minX() - kMargin - phase.x / scale, rect.minY() - kMargin - phase.y / scale});
    return true;
}

void TRMProgressView::drawBar(gfx::Painter& painter)
{
    ++barDrawings_;
    const ui::Rect rect = bounds();
    painter.save();
    if (showBackground())
        drawBackground(painter, rect);
    if (outerStrokeWidth_) {
        const double half = *outerStrokeWidth_ / 2;
        painter.setStrokeColor(color());
        painter.setLineWidth(*outerStrokeWidth_);
        painter.strokeRoundedRect(rect.insetBy(half, half), borderRadius());
    }
    if (progress_ > 0) {
        const double inset = progressInset_.value_or(0);
        drawProgress(painter, rect.insetBy(inset, inset));
    }
    painter.restore();
}

void TRMProgressView::drawBackground(gfx::Painter& painter, const ui::Rect& rect)
{
    const gfx::Path rounded = gfx::Path::roundedRect(rect, borderRadius());
    painter.setFillColor(background());
    painter.fillPath(rounded);
    painter.clip(rounded);
    if (showBackgroundInnerShadow()) {
        // The area around the bar, moved out of sight, casts its shadow back onto the bar's edge.
        const double width = std::round(rect.width());
        gfx::Path around;
        around.addRect({-10, -10, rect.width() + 10, rect.height() + 10});
        around.addRoundedRect(rect, borderRadius());
        painter.save();
        painter.translate(-width, 0);
        painter.setShadow({0.5 + width + 0.1, 1.1}, 5, gfx::Color{0, 0, 0, 0.7});
        painter.setFillColor(gfx::Color::white(0.5));
        painter.fillPath(around, gfx::FillRule::EvenOdd);
        painter.restore();
    }
}

void TRMProgressView::drawProgress(gfx::Painter& painter, const ui::Rect& frame)
{
    // Past twice the width the fill's round end is out of sight anyway; further out, the numbers
    // would leave what the painter can draw and the fill would vanish.
    const double p = std::min(static_cast<double>(progress_), 2.0);
    ui::Rect bar{frame.minX(), frame.minY(), frame.width() * p, frame.height()};
    if (showText())
        bar = bar.insetBy(p <= 0.03 ? -0.5 : 0.5, 0.5);
    const gfx::Path path = gfx::Path::roundedRect(bar, borderRadius());
    if (flat()) {
        painter.setFillColor(color());
        painter.fillPath(path);
    } else {
        painter.save();
        painter.clip(path);
        painter.drawLinearGradient({{0, html::lighterColor(color())}, {1, html::darkerColor(color())}},
            {bar.width() / 2, 0}, {bar.width() / 2, bar.height()});
        painter.restore();
    }
    if (progress_ != 1.0f) {
        if (type_ == 0)
            drawStripes(painter, path, bar);
        else if (type_ == 1)
            drawGradientBands(painter, path, bar);
    }
    if (showStroke()) {
        painter.setStrokeColor(html::darkerColor(html::darkerColor(color())));
        painter.strokePath(path);
    }
    if (showText())
        drawLabel(painter, bar);
}

void TRMProgressView::drawStripes(gfx::Painter& painter, const gfx::Path& barPath, const ui::Rect& bar)
{
    const double width = stripeWidth();
    const double bottom = bar.minY() + bar.height();
    painter.save();
    painter.clip(barPath);
    painter.setFillColor(gfx::Color::white(1, 0.2));
    gfx::Path stripes;
    for (double x = offset_; x < bar.width(); x += width) {
        stripes.moveTo({x, bottom});
        stripes.lineTo({x + 0.25 * width, 0});
        stripes.lineTo({x + 0.75 * width, 0});
        stripes.lineTo({x + 0.5 * width, bottom});
        stripes.close();
    }
    painter.fillPath(stripes);
    painter.restore();
}

void TRMProgressView::drawGradientBands(gfx::Painter& painter, const gfx::Path& barPath, const ui::Rect& bar)
{
    const double width = stripeWidth();
    const gfx::Size size{width, bar.height()};
    if (!(size == stripeSize_)) {
        stripeSize_ = size;
        gradientProgress_ = {};
    }
    const gfx::Image& band = gradientProgress();
    if (band.isNull())
        return;
    painter.save();
    painter.clip(barPath);
    for (double x = offset_; x < bar.width(); x += width)
        painter.drawImage(band, gfx::Point{x, 0});
    painter.restore();
}

void TRMProgressView::drawLabel(gfx::Painter& painter, const ui::Rect& bar)
{
    if (bar.width() <= 40)
        return;
    std::string text;
    if (progressTextOverride_) {
        text = *progressTextOverride_;
    } else {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f%%", static_cast<double>(progress_) * 100);
        text = buffer;
    }
    const ui::Rect box{bar.minX() + 6, bar.minY(), bar.width() - 12, bar.height()};
    double size = 10 - 1.75 * progressInset_.value_or(0);
    if (size <= 0 || box.width() <= 0)
        return;
    gfx::Font font = gfx::Font::boldSystemFont(size);
    // Shrinks to fit the width.
    if (double width = gfx::textWidth(text, font); width > box.width()) {
        size = std::max(1.0, size * box.width() / width);
        font = gfx::Font::boldSystemFont(size);
    }
    const gfx::Size measured = gfx::measureText(text, font, {0, 0}, {});
    const gfx::Color ink = html::isLighterColor(color()) ? gfx::Color::black() : gfx::Color::white(1);
    painter.setFillColor(ink.withAlpha(0.6));
    // Right-aligned in the box, centred on the bar's middle line.
    const double width = std::min(measured.width, box.width());
    painter.drawText(
        text, {box.maxX() - width, box.midY() - measured.height / 2, width, measured.height}, font);
}
