#pragma once

#include "base/Json.h"

#include <sqlite3.h>

#include <functional>
#include <string>

// What the post-list pairs share: our road from a list reply's bytes to its rows, and the anchor's raw
// read-mark lookups on the read-posts store.
namespace bench {

// Parses `bytes` and builds one list post per item of "list" (pictures of 60 points or less dropped,
// read marks from the read-posts store) with its post-bar row height; false unless `posts` were made.
bool buildPostListPage(const std::string& bytes, size_t posts);

// One prepared statement on the read-posts store's file, asked once per post id of a reply.
class ReadMarkLookups {
public:
    explicit ReadMarkLookups(const std::string& path);
    ~ReadMarkLookups();
    ReadMarkLookups(const ReadMarkLookups&) = delete;
    ReadMarkLookups& operator=(const ReadMarkLookups&) = delete;

    // Parses `bytes` and looks every post id of its "list" up, handing each item to `each` when given;
    // false when the bytes or the store fail.
    bool run(const std::string& bytes, const std::function<void(const base::Json& item)>& each = {});

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

} // namespace bench
