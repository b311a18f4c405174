/*
 * Builds a drawing panel out of a canvas, a row of eight tool buttons and three palettes, and
 * turns taps into calls on the canvas. The palettes are hidden subviews of the canvas itself,
 * found by tag range rather than through members, so the tags given while building are what the
 * toggling, closing and picking code relies on. Because they lie on the canvas, saving and
 * uploading both hide them before taking the picture. The drawing and the pen live in the DrawPad;
 * the panel keeps no copy.
 */
#include "composer/tools/DrawPictureView.h"

#include "core/util/QLLocalizable.h"
#include "gfx/Font.h"
#include "kits/PhotoAlbum.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ViewRenderer.h"
#include "uikit/support/Tint.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A picture that cannot be found becomes an empty image, so its button still exists and works
// without an icon.
gfx::Image drawPadImage(const std::string& name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

// The palettes' covers: a dark blue veil over the canvas.
const gfx::Color kPaletteCoverColor{0, 0.2, 0.5, 0.2};

const gfx::Color kCanvasBackgroundColors[] = {
    gfx::Color::rgb(243, 241, 218),
    gfx::Color::rgb(255, 242, 143),
    gfx::Color::rgb(255, 255, 255),
    gfx::Color::rgb(204, 204, 204),
    gfx::Color::rgb(0, 0, 0),
    gfx::Color::rgb(193, 232, 249),
    gfx::Color::rgb(249, 231, 181),
    gfx::Color::rgb(254, 233, 232),
    gfx::Color::rgb(252, 211, 217),
};
// At most nine fit: the palette has three rows of three, and the tags reserved for its colours run
// from 1301 to 1309.
constexpr int kCanvasBackgroundCount = sizeof(kCanvasBackgroundColors) / sizeof(kCanvasBackgroundColors[0]);

struct DrawToolButton {
    const char* image;
    bool inset; // the first five sit 5 points inside their button
};
// The order must match both the actions in addToolBar and the ToolTag values, because one index k
// picks from all three: k = 2 is the third picture, the third action and tag 1003.
const DrawToolButton kDrawToolButtons[] = {
    {wire("保存_画板"), true},
    {wire("清空_画板"), true},
    {wire("颜色_画板"), true},
    {wire("笔宽_画板"), true},
    {wire("背景色_画板"), true},
    {wire("后退_画板"), false},
    {wire("前进_画板"), false},
    {wire("上传_画板"), false},
};

} // namespace

DrawPictureView::DrawPictureView(ui::Rect frame)
    : ui::View(frame)
{
    initSubviews();
}

std::shared_ptr<DrawPictureView> DrawPictureView::make(ui::Rect frame)
{
    return std::make_shared<DrawPictureView>(frame);
}

void DrawPictureView::initSubviews()
{
    // The canvas and palettes take their width from the screen, while the tool bar's background
    // takes it from the panel's bounds; the two agree only when the panel is as wide as the
    // screen.
    const double width = ui::Screen::main().size().width;

    drawView_ = DrawPad::make({0, 0, width, kCanvasHeight});
    drawView_->setBackgroundColor(gfx::Color::white(1));
    addSubview(drawView_);

    addToolBar(width);
    addPenColorPalette(width);
    addPenWidthPalette(width);
    addBackgroundPalette(width);
}

void DrawPictureView::addToolBar(double width)
{
    // The bar fills the last 40 points: in a panel 300 tall it starts at 260, exactly where the
    // canvas ends.
    auto toolBar = std::make_shared<ui::View>(ui::Rect{0, bounds().height() - 40, bounds().width(), 40});
    toolBar->setBackgroundColor(gfx::Color::rgb(251, 251, 251));
    addSubview(toolBar);
    auto line = std::make_shared<ui::View>(ui::Rect{0, 0, bounds().width(), 0.5});
    line->setBackgroundColor(gfx::Color::rgb(226, 226, 226));
    toolBar->addSubview(line);

    using Action = void (DrawPictureView::*)();
    const Action actions[] = {
        &DrawPictureView::saveScreenButtonClick,
        &DrawPictureView::clearButtonClick,
        &DrawPictureView::drawPadPenColorsButtonClick,
        &DrawPictureView::drawPadPenWidthButtonClick,
        &DrawPictureView::drawPadBackgroundColorsButtonClick,
        &DrawPictureView::undoButtonClick,
        &DrawPictureView::redoButtonClick,
        &DrawPictureView::uploadPic,
    };
    for (int k = 0; k < 8; ++k) {
        // True only for k = 7, as 1001 + 7 = 1008. This button has an opaque white background, so
        // it starts half a point lower to leave the bar's top line visible. On a screen 320 wide
        // the buttons stand 40 apart and just touch.
        const bool upload = kSaveTag + k == kUploadTag;
        auto button = ui::Button::make(ui::ButtonType::Custom, {k * width / 8, upload ? 0.5 : 0, 40, 40});
        button->setTag(kSaveTag + k);
        gfx::Image normal = drawPadImage(std::string(kDrawToolButtons[k].image) + ".png");
        gfx::Image highlighted = drawPadImage(std::string(kDrawToolButtons[k].image) + "_h.png");
        if (upload) {
            normal = Tint::imageWithDodurThemeColor(normal);
            highlighted = Tint::imageWithDodurThemeColor(highlighted);
        }
        button->setImage(normal);
        button->setImage(highlighted, ui::StateHighlighted);
        if (kDrawToolButtons[k].inset)
            button->setImageEdgeInsets({5, 5, 5, 5});
        if (upload) {
            // These insets take 19 points from each direction, leaving a 21 by 21 area of the
            // 40-point button for the icon.
            button->setImageEdgeInsets({4, 10, 15, 9});
            // The caption sits under the icon across the button's whole width, as tall as its script
            // needs: beside the icon it kept only a few letters.
            auto caption = std::make_shared<ui::Label>();
            caption->setText(localized("上传"));
            caption->setFont(gfx::Font::systemFont(10));
            caption->setTextColor(Tint::themeColorOrDefault());
            caption->setTextAlignment(gfx::TextAlignment::Center);
            // Rounded up so that no part of a letter is cut off, and never under 12: a measured
            // height of 13.2 gives 14, and the caption then starts at 26.
            const double height = std::max(12.0, std::ceil(caption->sizeThatFits({}).height));
            caption->setFrame({0, 40 - height, 40, height});
            button->addSubview(caption);
            button->setBackgroundColor(gfx::Color::white(1));
        }
        // The handler keeps its own copy of the member pointer, since the actions array is gone
        // once this method returns.
        const Action action = actions[k];
        button->addTarget(ui::TouchUpInside, [this, action](ui::Control&) { (this->*action)(); });
        toolBar->addSubview(button);
    }
}

void DrawPictureView::addPenColorPalette(double width)
{
    auto cover = ui::Button::make(ui::ButtonType::Custom, {0, 0, width, 80});
    cover->setBackgroundColor(kPaletteCoverColor);
    // The cover takes the first tag of the palette's range, so it is shown and hidden together
    // with the colours.
    cover->setTag(kPenColorFirst);
    cover->setHidden(true);
    drawView_->addSubview(cover);
    for (int i = 0; i < DrawPad::kColorCount; ++i) {
        // The eighth circle starts at 19 + 36 * 7 = 271 and ends at 301, so the row fits a width
        // of 320.
        auto color = ui::Button::make(ui::ButtonType::Custom, {19.0 + 36 * i, 25, 30, 30});
        color->setBackgroundImage(drawPadImage("circleColor0" + std::to_string(i) + ".png"));
        // Tags 1101 to 1108 carry the colour index; setDrawPadPenColor subtracts the same offset
        // to get it back. A ninth colour would fall outside kPenColorLast and no longer be hidden
        // with the others.
        color->setTag(kPenColorFirst + 1 + i);
        color->setHidden(true);
        color->addTarget(ui::TouchUpInside,
            [this](ui::Control& control) { setDrawPadPenColor(static_cast<ui::Button&>(control)); });
        drawView_->addSubview(color);
    }
}

void DrawPictureView::addPenWidthPalette(double width)
{
    auto cover = ui::Button::make(ui::ButtonType::Custom, {0, 0, width, 80});
    cover->setBackgroundColor(kPaletteCoverColor);
    cover->setTag(kPenWidthFirst);
    cover->setHidden(true);
    drawView_->addSubview(cover);
    // Over the colour palette's cover, under its own slider and marks.
    drawView_->bringSubviewToFront(cover);

    auto slider = std::make_shared<ui::Slider>(ui::Rect{60, 30, 200, 10});
    // The range 1 to 22 is the pen width in points and must follow DrawPad::kWidthCount.
    slider->setMinimumValue(1);
    slider->setMaximumValue(22);
    // Goes with the width index 5 set at the end of this method, which draws 6 points wide; change
    // the two together.
    slider->setValue(6);
    slider->setTag(kWidthSliderTag);
    slider->setHidden(true);
    slider->addTarget(ui::ValueChanged,
        [this](ui::Control& control) { setWidthSliderValueChanged(static_cast<ui::Slider&>(control)); });
    drawView_->addSubview(slider);

    const char* const marks[] = {"1", "8", "15", "22"};
    const double markX[] = {70, 127, 177, 236};
    for (int i = 0; i < 4; ++i) {
        auto mark = std::make_shared<ui::Label>(ui::Rect{markX[i], 50, 20, 20});
        mark->setText(marks[i]);
        // The four marks get tags 1202 to 1205, the last being kPenWidthLast, so they open and
        // close with the slider.
        mark->setTag(kWidthSliderTag + 1 + i);
        mark->setHidden(true);
        drawView_->addSubview(mark);
    }
    // The pen starts as wide as the slider says.
    drawView_->setlineWidth(5);
}

void DrawPictureView::addBackgroundPalette(double width)
{
    auto cover = ui::Button::make(ui::ButtonType::Custom, {10, 40, width - 20, 180});
    cover->setBackgroundColor(kPaletteCoverColor);
    cover->setTag(kBackgroundFirst);
    cover->setHidden(true);
    drawView_->addSubview(cover);
    // Each swatch is 93 by 53 with a gap of 5, hence steps of 98 and 58. Swatch 5 lands in column
    // 5 % 3 = 2 and row 5 / 3 = 1, at (211, 103).
    const double columns[] = {15, 113, 211};
    const double rows[] = {45, 103, 161};
    for (int i = 0; i < kCanvasBackgroundCount; ++i) {
        auto color = ui::Button::make(ui::ButtonType::Custom, {columns[i % 3], rows[i / 3], 93, 53});
        color->setBackgroundColor(kCanvasBackgroundColors[i]);
        if (i >= 4)
            color->setTitleColor(gfx::Color::white(1));
        color->setTag(kBackgroundFirst + 1 + i);
        color->setHidden(true);
        color->addTarget(ui::TouchUpInside,
            [this](ui::Control& control) { setDrawPadBackgroundColor(static_cast<ui::Button&>(control)); });
        drawView_->addSubview(color);
    }
}

void DrawPictureView::togglePalette(int first, int last)
{
    // With the colour palette open, a tap on the width button hides tags 1100 to 1108 and flips
    // 1200 to 1205 into view. Each control flips by itself, so a palette's controls must be all
    // hidden or all shown beforehand; code that hides only some of them would make the next toggle
    // show a mixture. Subviews tagged outside the palettes' ranges are left as they are.
    for (const auto& control : drawView_->subviews()) {
        const int tag = control->tag();
        if (tag >= first && tag <= last)
            control->setHidden(!control->isHidden());
        else if (tag >= kPenColorFirst && tag <= kBackgroundLast)
            control->setHidden(true);
    }
}

void DrawPictureView::closePalettes()
{
    for (const auto& control : drawView_->subviews()) {
        if (control->tag() >= kPenColorFirst && control->tag() <= kBackgroundLast)
            control->setHidden(true);
    }
}

void DrawPictureView::drawPadPenColorsButtonClick()
{
    togglePalette(kPenColorFirst, kPenColorLast);
}

void DrawPictureView::drawPadPenWidthButtonClick()
{
    togglePalette(kPenWidthFirst, kPenWidthLast);
}

void DrawPictureView::drawPadBackgroundColorsButtonClick()
{
    togglePalette(kBackgroundFirst, kBackgroundLast);
}

void DrawPictureView::setDrawPadPenColor(ui::Button& colorButton)
{
    // Tag 1103 gives 1103 - 1101 = 2, the third pen colour.
    drawView_->setLineColor(colorButton.tag() - (kPenColorFirst + 1));
    for (const auto& control : drawView_->subviews()) {
        if (control->tag() >= kPenColorFirst && control->tag() <= kPenColorLast)
            control->setHidden(true);
    }
}

void DrawPictureView::setWidthSliderValueChanged(ui::Slider& slider)
{
    // The slider moves continuously, so the value is cut to whole points and then turned into an
    // index: 6.9 becomes 6, index 5, a pen 6 points wide. The ends 1 and 22 give the indexes 0 and
    // 21.
    drawView_->setlineWidth(static_cast<int>(std::floor(slider.value())) - 1);
}

void DrawPictureView::setDrawPadBackgroundColor(ui::Button& colorButton)
{
    // The colour is read from the tapped swatch itself, so this works without the tag. It belongs
    // to the canvas view and not to a stroke, which is why undo does not bring the previous
    // background back.
    drawView_->setBackgroundColor(colorButton.backgroundColor());
    drawView_->setNeedsDisplay();
    for (const auto& control : drawView_->subviews()) {
        if (control->tag() >= kBackgroundFirst && control->tag() <= kBackgroundLast)
            control->setHidden(true);
    }
}

void DrawPictureView::clearButtonClick()
{
    drawView_->clear();
}

void DrawPictureView::undoButtonClick()
{
    drawView_->revocation();
}

void DrawPictureView::redoButtonClick()
{
    drawView_->refrom();
}

gfx::Image DrawPictureView::canvasImage()
{
    // Hides nothing itself: a caller that wants the drawing alone runs closePalettes first, as
    // saving and uploading do.
    return ui::ViewRenderer::image(*drawView_, 1);
}

void DrawPictureView::saveScreenButtonClick()
{
    closePalettes();
    // Saved in the background; the alert does not wait for it.
    kits::PhotoAlbum::shared().saveImage(canvasImage(), [](const std::string&) {});
    ui::AlertView::make("", localized("涂鸦已保存到相册"), {}, "OK", {"Cancel"})->show();
}

void DrawPictureView::uploadPic()
{
    closePalettes();
    const double width = ui::Screen::main().size().width;
    // At a scale of 1 points and pixels coincide, so the crop can be given in canvas points.
    gfx::Image image = canvasImage().cropped({0, 0, width, kCanvasHeight});
    // The image is a local passed by reference, so a delegate that needs it after the call must
    // keep its own copy. With the delegate gone the picture is dropped.
    if (auto client = delegate.lock())
        client->drawPictureViewUploadImage(*this, image);
}
