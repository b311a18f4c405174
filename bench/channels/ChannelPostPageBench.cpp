// One page of a channel home's post list from the reply's bytes to its posts with their certification
// tags (small pictures dropped, read marks from a read-posts store of 1,000 posts), set against parsing
// the same bytes: building the rows must add little to the parse.
#include "channels/home/ChannelHomeRules.h"

#include "core/store/PostLockedSQL.h"
#include "models/posts/Post.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace channel_post_page_bench {

namespace {

constexpr size_t kPagePosts = 15;

// A circle channel's sample page: pictures with sizes (one too small to keep) and tags on some posts.
std::string samplePageBytes()
{
    const char* resources = std::getenv("VELMORA_RESOURCES");
    std::filesystem::path file = std::filesystem::path(resources ? resources : "resources") / "sample"
        / "actions" / "lbbs__hot_bbs_posts2.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// 1,000 read posts, a third of the page among them.
bool storeReadPosts(PostLockedSQL& store, const base::Json& list)
{
    int stored = 0;
    for (size_t i = 0; i < list.size(); i += 3, ++stored)
        if (!store.insertPostId(base::stringValue(list[i], "post_id")))
            return false;
    for (int i = 0; stored < 1000; ++i, ++stored)
        if (!store.insertPostId(std::to_string(500000 + i)))
            return false;
    return true;
}

const bench::Pair kChannelPostPage("channel-post-page", [] {
    bench::Sides sides;
    const std::string bytes = samplePageBytes();
    const auto reply = base::parseJson(bytes);
    const base::Json* list = reply ? base::find(*reply, "list") : nullptr;
    if (!list || !list->is_array() || list->size() != kPagePosts) {
        sides.error = "the sample channel page has no 15 posts";
        return sides;
    }
    if (bench::temporaryHome().empty()) {
        sides.error = "no home folder";
        return sides;
    }
    auto store = std::make_shared<PostLockedSQL>();
    if (!storeReadPosts(*store, *list)) {
        sides.error = "the read posts could not be stored";
        return sides;
    }
    constexpr size_t kReadOnPage = (kPagePosts + 2) / 3;
    sides.ours = [bytes, store] {
        auto reply = base::parseJson(bytes);
        if (!reply)
            return false;
        channelhome::PostPage page
            = channelhome::postsFromReply(*reply, channelhome::readMarksFrom(*store), true);
        size_t read = 0;
        for (const auto& post : page.posts)
            read += post->isLocked;
        benchmark::DoNotOptimize(page);
        return page.posts.size() == kPagePosts && page.tags.size() == kPagePosts && read == kReadOnPage;
    };
    sides.anchor = [bytes] {
        auto reply = base::parseJson(bytes);
        benchmark::DoNotOptimize(reply);
        return reply.has_value();
    };
    return sides;
});

} // namespace

} // namespace channel_post_page_bench
