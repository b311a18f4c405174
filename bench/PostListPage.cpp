/*
 * Does two pieces of work on a post-list reply: building its rows with their cell heights, and
 * looking up its post ids in the POST table. Both parse the reply afresh on each call and fail
 * unless it holds a "list" array. The lookups reuse one connection and one prepared statement for
 * the life of their object.
 */
#include "PostListPage.h"

#include "models/posts/Post.h"
#include "posts/public/KRTiebaPostCell.h"

#include "base/JsonValue.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace bench {

bool buildPostListPage(const std::string& bytes, size_t posts)
{
    auto reply = base::parseJson(bytes);
    if (!reply)
        return false;
    const base::Json* list = base::find(*reply, "list");
    if (!list || !list->is_array())
        return false;
    std::vector<std::shared_ptr<Post>> rows;
    rows.reserve(list->size());
    float heights = 0;
    for (const base::Json& item : *list) {
        auto post = Post::getListPostByJson(item, 60);
        heights += KRTiebaPostCell::getCellHeightByPost(*post);
        rows.push_back(std::move(post));
    }
    benchmark::DoNotOptimize(heights);
    benchmark::DoNotOptimize(rows);
    // An empty list passes only when `posts` is 0.
    return rows.size() == posts;
}

ReadMarkLookups::ReadMarkLookups(const std::string& path)
{
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db_, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "pragma synchronous=normal", nullptr, nullptr, nullptr);
    // A failed prepare leaves `select_` null, which run() checks.
    sqlite3_prepare_v2(db_, "SELECT * FROM POST where post_id = ?", -1, &select_, nullptr);
}

ReadMarkLookups::~ReadMarkLookups()
{
    // Finalized first, as sqlite3_close refuses a connection with live statements.
    sqlite3_finalize(select_);
    sqlite3_close(db_);
}

bool ReadMarkLookups::run(const std::string& bytes, const std::function<void(const base::Json& item)>& each)
{
    auto reply = base::parseJson(bytes);
    if (!reply || !select_)
        return false;
    const base::Json* list = base::find(*reply, "list");
    if (!list || !list->is_array())
        return false;
    int read = 0;
    for (const base::Json& item : *list) {
        const std::string id = base::stringValue(item, "post_id");
        sqlite3_bind_text(select_, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        // Adds 1 for a stored id; no row and an error both add 0.
        read += sqlite3_step(select_) == SQLITE_ROW;
        // A stepped statement rejects new bindings until it is reset.
        sqlite3_reset(select_);
        sqlite3_clear_bindings(select_);
        if (each)
            each(item);
    }
    benchmark::DoNotOptimize(read);
    return true;
}

} // namespace bench
