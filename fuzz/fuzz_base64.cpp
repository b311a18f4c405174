// Base64::decodeString over any bytes: never crashes, never decodes more than the text can hold.
#include "core/crypto/Base64.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzz_base64 {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string bytes = Base64::decodeString(text);
    if (bytes.size() > (6 * size + 7) / 8)
        std::abort();
    // Whatever decodes, the encoder writes in a form the decoder reads back unchanged.
    if (!bytes.empty() && Base64::decodeString(Base64::encode(bytes)) != bytes)
        std::abort();
    return 0;
}

} // namespace fuzz_base64
