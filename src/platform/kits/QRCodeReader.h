#pragma once

#include "gfx/Geometry.h"
#include "gfx/Image.h"

#include <string>
#include <vector>

namespace kits {

// The texts of the QR codes in a picture, in the order the decoder reports them; none for a null
// picture or one without a readable code. Transparent parts count as white paper. Any thread; a large
// picture takes a while, so the main loop hands it to the background queue.
std::vector<std::string> decodeQRCodes(const gfx::Image& picture);
// The same within a region of the picture in normalised coordinates (0 to 1 across its width and
// height, clamped to the picture): a code outside it is not read.
std::vector<std::string> decodeQRCodes(const gfx::Image& picture, const gfx::Rect& region);

} // namespace kits
