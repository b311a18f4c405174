/*
 * Draws one image placed by the content mode, chosen in order from the current animation frame,
 * the highlighted image and the plain image. Animation is a repeating main-loop timer that
 * advances a frame index and asks for a redraw. Whether it is animating and whether the timer runs
 * are kept apart, so leaving the window stops the timer but keeps the position, and returning
 * resumes it.
 */
#include "ui/ImageView.h"

#include <algorithm>

namespace ui {

ImageView::ImageView(Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

// The base is initialised before image_, so the size is read before the image is moved from.
ImageView::ImageView(gfx::Image image)
    : View(Rect({0, 0}, image ? image.size() : Size{}))
    , image_(std::move(image))
{
    setUserInteractionEnabled(false);
}

void ImageView::setImage(gfx::Image image)
{
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(gfx::Image image)
{
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ImageView::startAnimating()
{
    // With no frames the call changes nothing, which also keeps the frame count from being zero
    // when the duration is divided by it.
    if (animationImages.empty())
        return;
    frame_ = 0;
    rounds_ = 0;
    animating_ = true;
    // Dropped first because playWhileInWindow keeps a timer that is still valid, and that one
    // would go on with the old frame time.
    animationTimer_.invalidate();
    playWhileInWindow();
    setNeedsDisplay();
}

void ImageView::playWhileInWindow()
{
    // Out of the window nobody sees the frames: they wait where they are until it is back.
    if (!animating_ || !window()) {
        animationTimer_.invalidate();
        return;
    }
    if (animationTimer_.isValid())
        return;
    // The duration is for one whole round: 2 seconds over 8 images gives 0.25 seconds a frame. It
    // is read when the timer is made, so a later change waits for the next timer.
    double perFrame
        = animationDuration > 0 ? animationDuration / static_cast<double>(animationImages.size()) : 1.0 / 30;
    std::weak_ptr<Responder> weak = weak_from_this();
    animationTimer_ = base::RunLoop::main().schedule(perFrame, true, [this, weak] {
        // The weak pointer is checked before any member is touched, as the callback holds only a
        // plain this. A view not owned by a shared_ptr never gets past this line.
        if (!weak.lock())
            return;
        // With 3 images the index goes 0, 1, 2, 0, and the wrap counts as one round. For a repeat
        // count of 2 the third tick makes rounds_ 1 and the sixth makes it 2, which stops the
        // animation.
        if (++frame_ >= animationImages.size()) {
            frame_ = 0;
            if (animationRepeatCount > 0 && ++rounds_ >= animationRepeatCount) {
                stopAnimating();
                return;
            }
        }
        setNeedsDisplay();
    });
}

void ImageView::didMoveToWindow()
{
    View::didMoveToWindow();
    playWhileInWindow();
}

void ImageView::stopAnimating()
{
    animating_ = false;
    animationTimer_.invalidate();
    frame_ = 0;
    setNeedsDisplay();
}

const gfx::Image& ImageView::shown() const
{
    // The index is checked because animationImages is public and may be shortened between ticks;
    // the still image then shows until the next tick wraps the index.
    if (animating_ && frame_ < animationImages.size())
        return animationImages[frame_];
    if (highlighted_ && highlightedImage_)
        return highlightedImage_;
    return image_;
}

Size ImageView::sizeThatFits(Size) const
{
    const gfx::Image& image = shown();
    return image ? image.size() : Size{};
}

Rect ImageView::placeImage(Size s, const Rect& r, ContentMode mode)
{
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return r;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // An image without area has no aspect ratio, and the divisions below need sides that are
        // not zero.
        if (s.isEmpty())
            return r;
        double sx = r.width() / s.width, sy = r.height() / s.height;
        // The smaller factor fits the whole image, the larger one covers the rectangle. For
        // 200x100 in a 100x100 rectangle at the origin the factors are 0.5 and 1: fit gives 100x50
        // at y 25, fill gives 200x100 at x -50.
        double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        double w = s.width * k, h = s.height * k;
        return {r.midX() - w / 2, r.midY() - h / 2, w, h};
    }
    // From here on the image keeps its own size and is only aligned, so a larger one reaches past
    // the rectangle.
    case ContentMode::Center:
        return {r.midX() - s.width / 2, r.midY() - s.height / 2, s.width, s.height};
    case ContentMode::Top:
        return {r.midX() - s.width / 2, r.y(), s.width, s.height};
    case ContentMode::Bottom:
        return {r.midX() - s.width / 2, r.maxY() - s.height, s.width, s.height};
    case ContentMode::Left:
        return {r.x(), r.midY() - s.height / 2, s.width, s.height};
    case ContentMode::Right:
        return {r.maxX() - s.width, r.midY() - s.height / 2, s.width, s.height};
    case ContentMode::TopLeft:
        return {r.x(), r.y(), s.width, s.height};
    case ContentMode::TopRight:
        return {r.maxX() - s.width, r.y(), s.width, s.height};
    case ContentMode::BottomLeft:
        return {r.x(), r.maxY() - s.height, s.width, s.height};
    case ContentMode::BottomRight:
        return {r.maxX() - s.width, r.maxY() - s.height, s.width, s.height};
    }
    // Reached only by a mode value that matches none of the cases; it is treated as filling the
    // rectangle.
    return r;
}

void ImageView::drawRect(gfx::Painter& painter, const Rect& rect)
{
    const gfx::Image& image = shown();
    if (!image)
        return;
    painter.drawImage(image, placeImage(image.size(), rect, contentMode()));
}

} // namespace ui
