// removeIMG of any text answers a piece of it.
#include "core/util/HNPExtension.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzz_remove_img {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string piece = HNPExtension::removeIMG(text);
    if (piece.size() > text.size() || (!piece.empty() && text.find(piece) == std::string_view::npos))
        std::abort();
    return 0;
}

} // namespace fuzz_remove_img
