/*
 * Paints one colour across a whole new canvas and returns it; the size goes to the canvas
 * unchecked.
 */
#include "uikit/support/UIImageColor.h"

#include "gfx/BitmapCanvas.h"

namespace UIImageColor {

gfx::Image imageWithColor(const gfx::Color& color, gfx::Size size)
{
    gfx::BitmapCanvas canvas(size, 1);
    canvas.painter().setFillColor(color);
    canvas.painter().fillRect({0, 0, size.width, size.height});
    return canvas.image();
}

} // namespace UIImageColor
