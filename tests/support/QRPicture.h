#pragma once

#include "gfx/Image.h"

#include <string>

namespace velmora::test {

// A picture of a QR code holding `text` (its bytes as they are), black modules of `module` pixels on
// white with a quiet zone of four modules, drawn at (`left`, `top`) on a white canvas of at least that
// size plus the code (and at least `canvasWidth` × `canvasHeight`). Null when the text does not fit a
// code.
gfx::Image qrPicture(const std::string& text, int module = 4, int left = 0, int top = 0, int canvasWidth = 0,
    int canvasHeight = 0);

} // namespace velmora::test
