#pragma once

#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "ui/View.h"

#include <vector>

namespace ui {

// Shows an image by its content mode, or plays a list of frames on the main loop's clock (while in a
// window).
class ImageView : public View {
public:
    explicit ImageView(Rect frame = {});
    explicit ImageView(gfx::Image image);

    const gfx::Image& image() const { return image_; }
    void setImage(gfx::Image image);
    const gfx::Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(gfx::Image image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    std::vector<gfx::Image> animationImages;
    // 0: a thirtieth of a second per frame.
    double animationDuration = 0;
    // 0: forever.
    int animationRepeatCount = 0;
    void startAnimating();
    void stopAnimating();
    // Started and not stopped (nor through its rounds), in a window or not.
    bool isAnimating() const { return animating_; }
    // The frame on show while animating.
    size_t animationFrame() const { return frame_; }

    Size sizeThatFits(Size size) const override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;
    void didMoveToWindow() override;

    // Where an image of `imageSize` goes in `rect` for a content mode.
    static Rect placeImage(Size imageSize, const Rect& rect, ContentMode mode);

private:
    const gfx::Image& shown() const;
    void playWhileInWindow();

    gfx::Image image_;
    gfx::Image highlightedImage_;
    bool highlighted_ = false;
    bool animating_ = false;
    base::Timer animationTimer_;
    size_t frame_ = 0;
    int rounds_ = 0;
};

} // namespace ui
