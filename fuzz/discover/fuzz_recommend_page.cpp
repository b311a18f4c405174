// The recommend tab's reply of any JSON through its own handling (a first page and a next page) into
// list posts with their post-bar heights; only rows that name a post.
#include "discover/recommend/HNPHotViewController.h"
#include "posts/public/HNPTiebaPostCell.h"

#include "FuzzHome.h"

#include "base/Json.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_recommend_page {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    auto tab = std::make_shared<HNPHotViewController>();
    tab->handleReplyForTesting(*json, true);
    tab->handleReplyForTesting(*json, false);
    for (const auto& post : tab->dataList()) {
        // Every row names a post.
        if (post->postId.empty() || post->postId == "0" || post->postId.front() == '-')
            __builtin_trap();
        const float height = HNPTiebaPostCell::getCellHeightByPost(*post);
        if (!std::isfinite(height) || height < 0)
            __builtin_trap();
    }
    (void)HNPHotViewController::tableDataWithArr(*json, *json);
    return 0;
}

} // namespace fuzz_recommend_page
