// Any text as a picture or voice tag, as the element stack reads them: the picture id is the digits
// after "[img:" (0 when there are none), and a voice tag gives 0 and 0 unless it has three parts.

#include "richtext/public/KRCoreTextGetView.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_element_tags {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KRCoreText element;
    element.string.assign(reinterpret_cast<const char*>(data), size);

    const long long id = KRCoreTextGetView::pictureIDFromCoreText(element);
    const size_t open = element.string.find("[img:");
    if (id < 0 || (open == std::string::npos && id != 0))
        __builtin_trap();
    if (id > 0) {
        const size_t digits = element.string.find_first_not_of('0', open + 5);
        if (element.string.compare(digits, std::to_string(id).size(), std::to_string(id)) != 0)
            __builtin_trap();
    }

    const auto [audioID, audioLen] = KRCoreTextGetView::voiceFromCoreText(element);
    size_t colons = 0;
    for (char c : element.string)
        colons += c == ':';
    if (colons < 2 && (audioID != 0 || audioLen != 0))
        __builtin_trap();
    return 0;
}

} // namespace fuzz_element_tags
