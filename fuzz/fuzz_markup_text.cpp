// The text of any markup: never longer than the markup, and a text holding no "<" or "&" reads as
// itself.
#include "core/util/html.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    const std::string text = html::textOfMarkup(markup);
    if (text.size() > markup.size())
        std::abort();
    if (markup.find_first_of("<&") == std::string_view::npos && text != markup)
        std::abort();
    return 0;
}
