// The text of any markup: never longer than the markup, a text holding no "<" or "&" reads as itself,
// and the reader looks at each byte a bounded number of times (an "&" looks for its ";" only as far
// as the longest reference, a tag or comment left open is read once), however the bytes are shaped.
#include "core/util/html.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz_markup_text {

namespace {

// An "&" looks at most this many bytes ahead, any other byte a few times.
constexpr size_t kWorkPerByte = 16;

void check(std::string_view markup)
{
    html::resetMarkupBytesReadForTesting();
    const std::string text = html::textOfMarkup(markup);
    const size_t examined = html::markupBytesReadForTesting();
    if (text.size() > markup.size())
        std::abort();
    if (markup.find_first_of("<&") == std::string_view::npos && text != markup)
        std::abort();
    if (examined > kWorkPerByte * (markup.size() + 1))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    check(markup);
    // The input repeated: a shape that costs more each time it recurs (an "&" scanning to the end, a
    // quote or comment opened again) shows here at a size the fuzzer rarely reaches.
    if (size > 0 && size <= 256) {
        std::string repeated;
        while (repeated.size() < 64 * 1024)
            repeated.append(markup);
        check(repeated);
    }
    return 0;
}

} // namespace fuzz_markup_text
