#pragma once

#include "composer/DrawPad.h"

#include "gfx/Image.h"
#include "ui/View.h"

#include <memory>

class DrawPictureView;

class DrawPictureDelegate {
public:
    virtual ~DrawPictureDelegate() = default;
    virtual void drawPictureViewUploadImage(DrawPictureView&, const gfx::Image& image) = 0;
};

// The drawing panel: the canvas with its tool bar (save, clear, pen colour, pen width, background,
// undo, redo, upload) and three palettes over the canvas. Clients make it screen-wide and 300 points
// tall and install it as their text view's input view.
class DrawPictureView : public ui::View {
public:
    static constexpr double kHeight = 300;

    explicit DrawPictureView(ui::Rect frame);
    static std::shared_ptr<DrawPictureView> make(ui::Rect frame);

    const std::shared_ptr<DrawPad>& drawView() const { return drawView_; }
    std::weak_ptr<DrawPictureDelegate> delegate;

    // The upload button: hands the canvas's picture (screen width × 260 pixels) to the delegate.
    void uploadPic();

private:
    void initSubviews();

    std::shared_ptr<DrawPad> drawView_;
};
