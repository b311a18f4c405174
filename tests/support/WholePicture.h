#pragma once

#include "gfx/BitmapCanvas.h"
#include "gfx/Image.h"
#include "ui/View.h"
#include "ui/ViewRenderer.h"

#include <gtest/gtest.h>

namespace velmora::test {

// A picture as the service sends heads, icons and photos, `side` pixels wide (a hundred by default):
// blue with a red middle, so a view that shows it cut to its middle is told from one that shows it
// whole.
inline gfx::Image framedPicture(int side = 100)
{
    gfx::BitmapCanvas canvas({static_cast<double>(side), static_cast<double>(side)});
    canvas.painter().setFillColor(gfx::Color::rgb(0, 0, 255));
    canvas.painter().fillRect({0, 0, static_cast<double>(side), static_cast<double>(side)});
    canvas.painter().setFillColor(gfx::Color::rgb(255, 0, 0));
    canvas.painter().fillRect({0.3 * side, 0.3 * side, 0.4 * side, 0.4 * side});
    return canvas.image();
}

// Checks that `view`, narrower than the picture of `side` pixels, draws framedPicture(side) across
// its whole width: its middle red and, a fifth of the way in (inside a round head), the blue band
// that a picture cut to its middle leaves out. A view less tall than wide may crop the picture's top
// and bottom, as a photo tile filled by the picture does.
inline void expectWholePicture(ui::View& view, int side = 100)
{
    ASSERT_GT(view.bounds().width(), 0);
    ASSERT_LT(view.bounds().width(), side);
    const gfx::Image drawn = ui::ViewRenderer::image(view, 1);
    const int width = drawn.pixelWidth();
    const int height = drawn.pixelHeight();
    const gfx::Color middle = drawn.pixel(width / 2, height / 2);
    const gfx::Color band = drawn.pixel(width / 5, height / 2);
    EXPECT_GT(middle.red, 0.9);
    EXPECT_LT(middle.blue, 0.1);
    EXPECT_GT(band.blue, 0.9) << "the picture is cut to its middle";
    EXPECT_LT(band.red, 0.1);
}

} // namespace velmora::test
