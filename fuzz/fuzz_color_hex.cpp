// Colours from any text: never out of range, never a crash.
#include "core/util/html.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzz_color_hex {

// Parses the input as a colour, checks its three components, then formats it back and derives a
// lighter and a darker shade, whose results go unchecked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    gfx::Color color = html::colorWithHexString(text);
    for (double component : {color.red, color.green, color.blue}) {
        // Written as a negated range so that NaN, which fails both comparisons, aborts too.
        if (!(component >= 0 && component <= 1))
            std::abort();
    }
    std::string hex = html::changeUIColorToRGB(color);
    if (hex.size() != 7)
        std::abort();
    html::lighterColor(color);
    html::darkerColor(color);
    return 0;
}

} // namespace fuzz_color_hex
