#include "base/KeyedArchive.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz_keyed_archive {

namespace {

// Whatever decodes must encode and decode again to the very same bytes, so no type, key order or
// value is lost on the way (byte equality also holds for NaN, where Json's == would not).
void roundTrip(std::string_view bytes)
{
    auto value = base::KeyedArchive::decode(bytes);
    if (!value)
        return;
    auto encoded = base::KeyedArchive::encode(*value);
    if (!encoded)
        std::abort();
    auto again = base::KeyedArchive::decode(*encoded);
    if (!again)
        std::abort();
    auto reencoded = base::KeyedArchive::encode(*again);
    if (!reencoded || *reencoded != *encoded)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // As a whole file, as a payload past the checksum, and as the value under the root key.
    roundTrip(input);
    roundTrip(base::KeyedArchive::frame(input));
    roundTrip(base::KeyedArchive::frame(std::string("\x09\x01\x04root", 7) + std::string(input)));
    return 0;
}

} // namespace fuzz_keyed_archive
