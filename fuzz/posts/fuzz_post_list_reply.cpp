// A newest-post list's reply of any JSON through the page loader, live (as a first page and as a
// next page) and from the reply cache, into list rows (width 60, read marks from the store) with the
// heights of the three post row kinds.
#include "models/posts/Post.h"
#include "posts/public/HNPTiebaPostCell.h"
#include "posts/public/KRTiebaPostCell.h"
#include "posts/rows/PindaoHomeNewsCell.h"
#include "uikit/refresh/PageLoader.h"

#include "FuzzHome.h"

#include "base/Json.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fuzz_post_list_reply {

namespace {

volatile size_t sink;
constexpr const char* kKey = "lbbs/new_posts_action2#app_kind:fuzz";

void checkHeight(float height)
{
    if (!std::isfinite(height) || height < 0)
        __builtin_trap();
    sink = sink + static_cast<size_t>(height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();

    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;

    std::vector<std::shared_ptr<Post>> rows;
    PageLoader loader(
        "lbbs/new_posts_action2", [](long) { return base::Json::object(); }, kKey,
        PageLoader::Rows{[&] { return static_cast<long>(rows.size()); }, [&] { rows.clear(); },
            [&](const base::Json& item) {
                if (!item.is_object())
                    __builtin_trap();
                rows.push_back(Post::getListPostByJson(item, 60));
            }});
    loader.handleReplyForTesting(*json, true);
    loader.handleReplyForTesting(*json, false);
    rows.clear();
    loader.loadCache();
    for (const auto& post : rows) {
        if (post->imageList.size() > 3)
            __builtin_trap();
        checkHeight(KRTiebaPostCell::getCellHeightByPost(*post));
        checkHeight(HNPTiebaPostCell::getCellHeightByPost(*post));
        checkHeight(PindaoHomeNewsCell::getCellHeightByPost(*post));
    }
    return 0;
}

} // namespace fuzz_post_list_reply
