#pragma once

#include "composer/tools/DrawPad.h"

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/Slider.h"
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
    static constexpr double kCanvasHeight = 260;

    // Tags of the tool bar's buttons, in order from the left.
    enum ToolTag {
        kSaveTag = 1001,
        kClearTag,
        kPenColorTag,
        kPenWidthTag,
        kBackgroundTag,
        kUndoTag,
        kRedoTag,
        kUploadTag,
    };
    // Tags of the palettes' controls on the canvas: each palette's cover first, then its controls.
    static constexpr int kPenColorFirst = 1100, kPenColorLast = 1108;
    static constexpr int kPenWidthFirst = 1200, kWidthSliderTag = 1201, kPenWidthLast = 1205;
    static constexpr int kBackgroundFirst = 1300, kBackgroundLast = 1309;

    explicit DrawPictureView(ui::Rect frame);
    static std::shared_ptr<DrawPictureView> make(ui::Rect frame);

    const std::shared_ptr<DrawPad>& drawView() const { return drawView_; }
    std::weak_ptr<DrawPictureDelegate> delegate;

    // The tool bar's buttons.
    void saveScreenButtonClick();
    void clearButtonClick();
    void drawPadPenColorsButtonClick();
    void drawPadPenWidthButtonClick();
    void drawPadBackgroundColorsButtonClick();
    void undoButtonClick();
    void redoButtonClick();
    // The upload button: hands the canvas's picture (screen width × 260 pixels) to the delegate.
    void uploadPic();

    // The palettes' controls.
    void setDrawPadPenColor(ui::Button& colorButton);
    void setDrawPadBackgroundColor(ui::Button& colorButton);
    void setWidthSliderValueChanged(ui::Slider& slider);

    // The canvas as a picture at one pixel per point, without the palettes.
    gfx::Image canvasImage();

private:
    void initSubviews();
    void addToolBar(double width);
    void addPenColorPalette(double width);
    void addPenWidthPalette(double width);
    void addBackgroundPalette(double width);
    // Flips the palette whose tags run from `first` to `last` and closes the two others.
    void togglePalette(int first, int last);
    void closePalettes();

    std::shared_ptr<DrawPad> drawView_;
};
