// Any text through the post-text splitter and the kind test: the elements give back the text, tags
// are numbered in order, no text element is empty or follows another, and each tag's kind is its kind.
#include "richtext/core/KRCoreTextRegularMatch.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    KRCoreTextArray array = KRCoreTextRegularMatch::arrayFromString(text);
    std::string joined;
    bool lastWasText = false;
    for (size_t i = 0; i < array.size(); ++i) {
        const KRCoreText& element = *array[i];
        if (element.tag != static_cast<int>(i) || element.string.empty())
            __builtin_trap();
        if (element.kind == KRCoreTextRegularMatch::Text) {
            if (lastWasText)
                __builtin_trap();
        } else if (KRCoreTextRegularMatch::coreTextKindFromString(element.string) != element.kind) {
            __builtin_trap();
        }
        lastWasText = element.kind == KRCoreTextRegularMatch::Text;
        joined += element.string;
    }
    if (joined != text)
        __builtin_trap();
    KRCoreTextRegularMatch::coreTextKindFromString(text);
    return 0;
}
