#pragma once

#include "gfx/BitmapCanvas.h"
#include "gfx/Image.h"
#include "ui/View.h"
#include "ui/ViewRenderer.h"

#include <gtest/gtest.h>

namespace velmora::test {

// A member's picture as the service sends heads, a hundred pixels wide: blue with a red middle, so a
// head that shows it cut to its middle is told from one that shows it whole.
inline gfx::Image framedPicture()
{
    gfx::BitmapCanvas canvas({100, 100});
    canvas.painter().setFillColor(gfx::Color::rgb(0, 0, 255));
    canvas.painter().fillRect({0, 0, 100, 100});
    canvas.painter().setFillColor(gfx::Color::rgb(255, 0, 0));
    canvas.painter().fillRect({30, 30, 40, 40});
    return canvas.image();
}

// Checks that `head`, smaller than the picture, draws framedPicture() whole: its middle red and, a
// fifth of the way in (inside a round head), the blue band that a picture cut to its middle leaves out.
inline void expectWholePicture(ui::View& head)
{
    ASSERT_GT(head.bounds().width(), 0);
    ASSERT_LT(head.bounds().width(), 100);
    const gfx::Image drawn = ui::ViewRenderer::image(head, 1);
    const int side = drawn.pixelWidth();
    const gfx::Color middle = drawn.pixel(side / 2, side / 2);
    const gfx::Color band = drawn.pixel(side / 5, side / 2);
    EXPECT_GT(middle.red, 0.9);
    EXPECT_LT(middle.blue, 0.1);
    EXPECT_GT(band.blue, 0.9) << "the picture is cut to its middle";
    EXPECT_LT(band.red, 0.1);
}

} // namespace velmora::test
