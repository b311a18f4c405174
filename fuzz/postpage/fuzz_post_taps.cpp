// The post page's picture tags and download file strings from any text: the tags are 1 to 15 digits
// found in the text; a file string is its tag up to the first "]", ":", the display size, ":" and the
// name, which keeps every ":" and "]" it holds.
#include "postpage/page/PostViewController.h"

#include "base/Files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_post_taps {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    for (const std::string& id : PostPageTaps::pictureTagIds(text)) {
        if (id.empty() || id.size() > 15 || id.find_first_not_of("0123456789") != std::string::npos)
            std::abort();
        if (text.find(id + "]") == std::string::npos)
            std::abort();
    }

    const auto file = PostPageTaps::downloadFileFromString(text);
    if (file) {
        const std::string tail = "]:" + file->displaySize + ":" + file->fileName;
        if (file->displaySize.find(':') != std::string::npos || text.size() < tail.size()
            || text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
            std::abort();
        const std::string tag = text.substr(0, text.size() - tail.size());
        const size_t first = tag.find(':');
        if (tag.find(']') != std::string::npos || first == std::string::npos
            || tag.compare(first + 1, file->attachmentId.size() + 1, file->attachmentId + ":") != 0
            || file->attachmentId.find(':') != std::string::npos)
            std::abort();
        const std::string name = base::safeFileName(file->fileName);
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
            std::abort();
    }

    // A file string built as the row builds it gives back its pieces, whatever the name holds.
    std::string digits;
    for (char c : text.substr(0, 15))
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.empty())
        digits = "1";
    const std::string display = postactions::fileSizeText(static_cast<float>(size));
    const auto built = PostPageTaps::downloadFileFromString(
        "[file:" + digits + ":" + digits + "]:" + display + ":" + text);
    if (!built || built->attachmentId != digits || built->displaySize != display || built->fileName != text)
        std::abort();
    return 0;
}

} // namespace fuzz_post_taps
