// The post page's picture tags and download file strings from any text: the tags are 1 to 15 digits
// found in the text, and the file string's pieces are those a plain split at ":" gives.
#include "postpage/PostViewController.h"

#include "base/Files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    for (const std::string& id : PostViewController::pictureTagIds(text)) {
        if (id.empty() || id.size() > 15 || id.find_first_not_of("0123456789") != std::string::npos)
            std::abort();
        if (text.find(id + "]") == std::string::npos)
            std::abort();
    }

    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
        pieces.push_back(text.substr(start, colon - start));
    pieces.push_back(text.substr(start));

    const auto file = PostViewController::downloadFileFromString(text);
    if (file.has_value() != (pieces.size() >= 5))
        std::abort();
    if (file) {
        const size_t n = pieces.size();
        if (file->attachmentId != pieces[1] || file->displaySize != pieces[n - 2]
            || file->fileName != pieces[n - 1])
            std::abort();
        const std::string name = base::safeFileName(file->fileName);
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
            std::abort();
    }
    return 0;
}
