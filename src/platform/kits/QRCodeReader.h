#pragma once

#include "gfx/Geometry.h"
#include "gfx/Image.h"

#include <string>
#include <vector>

namespace kits {

// A picture in grey, laid on white: one byte per pixel, rows packed. What a camera's luma plane
// holds, and what the decoder reads.
struct GreyPlane {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

// The grey of the part of `picture` a region covers, in normalised coordinates (0 to 1 across its
// width and height, clamped to the picture); empty for a null picture or an empty region.
GreyPlane greyPlane(const gfx::Image& picture, const gfx::Rect& region = gfx::Rect{0, 0, 1, 1});

// The texts of the QR codes in a picture, in the order the decoder reports them; none for a null
// picture or one without a readable code. Transparent parts count as white paper. Any thread; a large
// picture takes a while, so the main loop hands it to the background queue.
std::vector<std::string> decodeQRCodes(const gfx::Image& picture);
// The same within a region of the picture in normalised coordinates (0 to 1 across its width and
// height, clamped to the picture): a code outside it is not read.
std::vector<std::string> decodeQRCodes(const gfx::Image& picture, const gfx::Rect& region);
// The same over a picture's grey, as a camera gives it.
std::vector<std::string> decodeQRCodes(const GreyPlane& grey, const gfx::Rect& region);

} // namespace kits
