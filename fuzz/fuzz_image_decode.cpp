// Any bytes through the image decoders: an image or an error, never a crash or a read out of bounds.
#include "gfx/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_image_decode {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<gfx::Image> image = gfx::Image::decode(bytes, 1, &error);
    if (!image)
        return 0;
    // Every pixel of every frame must be there to read.
    for (const gfx::ImageFrame& frame : image->frames()) {
        const gfx::Image& picture = frame.image;
        volatile double sink = picture.pixel(0, 0).alpha
            + picture.pixel(picture.pixelWidth() - 1, picture.pixelHeight() - 1).alpha + frame.delay;
        (void)sink;
    }
    return 0;
}

} // namespace fuzz_image_decode
