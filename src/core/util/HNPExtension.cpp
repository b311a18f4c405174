/*
 * Measures what a path holds on disk and picks the leading words out of text with picture tags.
 */
#include "core/util/HNPExtension.h"

#include "base/Files.h"

#include <algorithm>
#include <limits>

namespace HNPExtension {

int64_t fileSize(const std::string& path)
{
    uint64_t bytes = base::isFolder(path) ? base::folderSize(path) : base::fileSize(path).value_or(0);
    // Capped before the cast, so a huge unsigned size cannot turn negative.
    return static_cast<int64_t>(std::min<uint64_t>(bytes, std::numeric_limits<int64_t>::max()));
}

std::string removeIMG(std::string_view text)
{
    constexpr std::string_view kTag = "[img:";
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(kTag, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            return std::string(text.substr(start, end - start));
        // Reached when the piece is empty: "[img:12]hi[img:3]" moves start to 5, and the next
        // round returns "12]hi".
        start = end + kTag.size();
    }
    return {};
}

} // namespace HNPExtension
