/*
 * Remembers which posts were opened, one row per post id. Every operation asks for the shared
 * connection by name, which also supplies the table statement, then holds that connection's mutex
 * while its statements run. When the file cannot be opened, lookups report nothing as read and
 * writes return false.
 */
#include "core/store/PostLockedSQL.h"

#include "core/store/SqliteFile.h"

#include "base/Dates.h"

namespace {

constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS 'POST' ('id' INTEGER PRIMARY KEY "
                                     "AUTOINCREMENT, 'post_id' TEXT NOT NULL UNIQUE, 'time' INTEGER)";
// A plain INSERT, not a replacing one: with post_id UNIQUE, a repeated id is refused and the first
// time stays.
constexpr const char* kInsert = "INSERT INTO 'POST' ('post_id', 'time') VALUES (?, ?)";
constexpr const char* kSelect = "SELECT * FROM POST where post_id = ?";
constexpr const char* kPurge = "DELETE FROM POST where time < ?";

} // namespace

bool PostLockedSQL::insertPostId(const std::string& postId)
{
    auto file = SqliteFile::named(kFileName, kCreateTable, sqlPath_);
    if (!file)
        return false;
    std::lock_guard lock(file->mutex());
    return SqliteStep(*file, kInsert).bind(1, postId).bind(2, base::secondsSince1970()).run();
}

bool PostLockedSQL::isExistingByPostId(const std::string& postId)
{
    auto file = SqliteFile::named(kFileName, kCreateTable, sqlPath_);
    if (!file)
        return false;
    std::lock_guard lock(file->mutex());
    return SqliteStep(*file, kSelect).bind(1, postId).step() == SQLITE_ROW;
}

std::unordered_set<std::string> PostLockedSQL::existingPostIds(const std::vector<std::string>& postIds)
{
    std::unordered_set<std::string> existing;
    // Returns before the database is opened, as there is nothing to look up.
    if (postIds.empty())
        return existing;
    auto file = SqliteFile::named(kFileName, kCreateTable, sqlPath_);
    if (!file)
        return existing;
    std::lock_guard lock(file->mutex());
    // One read transaction for the whole page: each statement on its own would take and release the
    // file's read lock.
    const bool transaction = file->execute("BEGIN");
    for (const auto& postId : postIds) {
        if (SqliteStep(*file, kSelect).bind(1, postId).step() == SQLITE_ROW)
            existing.insert(postId);
    }
    // Committed only if BEGIN succeeded; without it the lookups above have still run, each on its
    // own.
    if (transaction)
        file->execute("COMMIT");
    return existing;
}

bool PostLockedSQL::removeCacher()
{
    auto file = SqliteFile::named(kFileName, kCreateTable, sqlPath_);
    if (!file)
        return false;
    std::lock_guard lock(file->mutex());
    // The limit is now less 5184000 seconds (60 × 86400): at 1700000000 it is 1694816000, and a
    // mark of exactly that time stays, as the comparison is strict.
    return SqliteStep(*file, kPurge).bind(1, base::secondsSince1970() - kKeepSeconds).run();
}
