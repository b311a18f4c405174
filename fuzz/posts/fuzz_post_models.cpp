// Posts, replies and sub-replies from any JSON: the value itself and each object item of a "list",
// read as a list row (width 60) with its channel-home row height, as the post page's post and as
// replies placed in one flat list.
#include "models/posts/Post.h"
#include "models/replies/KRReply.h"
#include "posts/rows/PindaoHomeNewsCell.h"

#include "models/replies/KRSubReply.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_post_models {

namespace {

volatile size_t sink;

size_t readPost(const base::Json& json)
{
    size_t n = 0;
    for (float width : {0.0f, 60.0f}) {
        auto post = Post::getPostByJson(json, width);
        n += post->imageList.size() + post->postId.size() + post->content.value_or("").size();
        for (const auto& id : post->imageList)
            n += static_cast<size_t>(post->getImageWidthAndHeightByImageId(id).width);
        n += Post::imageNameByPostFlag(post->flag).size() + Post::NSStringByPostFlag(post->flag).size()
            + static_cast<size_t>(post->pmValue() + 1);
    }
    float height = PindaoHomeNewsCell::getCellHeightByPost(*Post::getPostByJson(json, 60));
    if (!std::isfinite(height) || height < 48)
        __builtin_trap();
    n += static_cast<size_t>(height);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;
    std::vector<const base::Json*> items{&*json};
    if (const base::Json* list = base::find(*json, "list"); list && list->is_array())
        for (const auto& item : *list)
            items.push_back(&item);

    size_t n = 0;
    std::vector<std::shared_ptr<KRReply>> page;
    for (const base::Json* item : items) {
        n += readPost(*item);
        page.push_back(KRReply::replyFromJson(*item));
        n += KRSubReply::subReplyFromJson(*item)->combinationContent.size();
    }
    std::vector<std::shared_ptr<KRPost>> rows;
    KRReply::appendToFlatList(rows, page);
    KRReply::appendToFlatList(rows, page);
    for (const auto& row : rows)
        n += row->range.location + row->range.length;
    sink = n;
    return 0;
}

} // namespace fuzz_post_models
