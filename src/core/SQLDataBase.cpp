/*
 * Keeps text values by key in the SQLite table "user", with one database per name and kFileName as
 * the default. Each operation gets the connection for its name, gives up if there is none, and
 * holds that connection's mutex while its statements run. The helpers ending in Locked do the SQL
 * and rely on the caller holding that mutex. Saving a dictionary replaces the whole table in one
 * transaction, whereas updateValue touches a single key.
 */
#include "core/SQLDataBase.h"

#include "core/SqliteFile.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Singleton.h"

#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The primary key makes a second insert of the same key fail, which updateLocked relies on to
// switch to an update.
constexpr const char* kCreateTable
    = "create table if not exists user (key text PRIMARY KEY NOT NULL, value text)";
constexpr const char* kSelectAll = "select key, value from user";
constexpr const char* kSelectKey = "select value from user where key = ?";
constexpr const char* kInsert = "insert into user (key, value) values(?,?)";
constexpr const char* kUpdate = "update user set value = ? where key = ?";
constexpr const char* kInsertOrReplace = "insert or replace into user (key, value) values(?,?)";
constexpr const char* kDeleteAll = "delete from user";
constexpr const char* kChange = "update user set value = ? where value = ?";

// Guards the hook only. It is taken while a connection's mutex is already held, so code holding it
// must not go on to lock a connection.
std::mutex hookMutex;
SQLDataBase::SaveHook& saveHook()
{
    static SQLDataBase::SaveHook hook;
    return hook;
}

// Replaces all rows or none: the delete and the inserts share one transaction, so a failure on the
// way brings the old rows back. An empty object is valid and leaves the table empty; any other
// JSON type is refused before the transaction starts.
bool saveLocked(SqliteFile& connection, const base::Json& dictionary)
{
    // "immediate" takes SQLite's write lock at the start, so a competing writer makes this fail
    // before any row is deleted.
    if (!dictionary.is_object() || !connection.execute("begin immediate"))
        return false;
    bool ok = SqliteStep(connection, kDeleteAll).run();
    std::size_t rows = 0;
    if (ok) {
        for (const auto& [key, value] : dictionary.items()) {
            ok = SqliteStep(connection, kInsertOrReplace)
                     .bind(1, key)
                     .bind(2, base::stringValue(value))
                     .run();
            if (!ok)
                break;
            ++rows;
            std::lock_guard lock(hookMutex);
            // The hook gets the number of rows written so far, counting from 1, and false abandons
            // the save. If it refuses at 2 of 3 rows, both new rows are rolled back. It runs under
            // hookMutex, so it must not set the hook itself.
            if (saveHook() && !saveHook()(rows)) {
                ok = false;
                break;
            }
        }
    }
    if (ok && connection.execute("commit"))
        return true;
    // Also reached when the commit itself fails, so the connection isn't left inside an open
    // transaction.
    connection.execute("rollback");
    return false;
}

// Tries the insert first and updates when it fails, as it does for a key already present. The two
// statements number their placeholders in opposite order: key is 1 in the insert but 2 in the
// update.
bool updateLocked(SqliteFile& connection, std::string_view value, std::string_view key)
{
    if (SqliteStep(connection, kInsert).bind(1, key).bind(2, value).run())
        return true;
    return SqliteStep(connection, kUpdate).bind(1, value).bind(2, key).run();
}

std::optional<base::Json> queryLocked(SqliteFile& connection)
{
    SqliteStep select(connection, kSelectAll);
    // No result means the select couldn't be prepared; an empty table gives an empty object
    // instead.
    if (!select)
        return std::nullopt;
    base::Json rows = base::Json::object();
    while (select.step() == SQLITE_ROW) {
        std::string key(select.text(0));
        // The key "update" is listed with an empty text whatever its row holds; queryWithCondition
        // returns the stored text for it.
        rows[key] = key == "update" ? std::string() : std::string(select.text(1));
    }
    return rows;
}

// The session store is the member's identity: every commit reaches the disk.
std::shared_ptr<SqliteFile> connectionNamed(const std::string& name, std::string& sqlPath)
{
    return SqliteFile::named(name, kCreateTable, sqlPath, true);
}

} // namespace

SQLDataBase& SQLDataBase::defaultManager()
{
    return base::Singleton<SQLDataBase>::instance();
}

bool SQLDataBase::createSQL()
{
    return createSQLWithPathName(kFileName);
}

bool SQLDataBase::isFileExist(const std::string& path) const
{
    return base::fileExists(path);
}

bool SQLDataBase::save(const base::Json& dictionary)
{
    return save(dictionary, kFileName);
}

bool SQLDataBase::deleteData()
{
    auto connection = connectionNamed(kFileName, sqlPath_);
    if (!connection)
        return false;
    std::lock_guard lock(connection->mutex());
    return SqliteStep(*connection, kDeleteAll).run();
}

std::optional<base::Json> SQLDataBase::query()
{
    return queryWithPathName(kFileName);
}

std::optional<std::string> SQLDataBase::queryWithCondition(std::string_view key)
{
    auto connection = connectionNamed(kFileName, sqlPath_);
    if (!connection)
        return std::nullopt;
    std::lock_guard lock(connection->mutex());
    // Declared after the lock, so the statement is destroyed before the mutex is released.
    SqliteStep select(*connection, kSelectKey);
    if (!select || select.bind(1, key).step() != SQLITE_ROW)
        return std::nullopt;
    return std::string(select.text(0));
}

bool SQLDataBase::updateValue(std::string_view value, std::string_view key)
{
    return updateValue(value, key, kFileName);
}

// Matches on the value, not the key, and laterValue is the text being replaced. With a=1 and b=1,
// change("2", "1") turns both rows into 2.
bool SQLDataBase::change(std::string_view newValue, std::string_view laterValue)
{
    auto connection = connectionNamed(kFileName, sqlPath_);
    if (!connection)
        return false;
    std::lock_guard lock(connection->mutex());
    return SqliteStep(*connection, kChange).bind(1, newValue).bind(2, laterValue).run();
}

bool SQLDataBase::createSQLWithPathName(const std::string& name)
{
    return connectionNamed(name, sqlPath_) != nullptr;
}

bool SQLDataBase::save(const base::Json& dictionary, const std::string& dbName)
{
    auto connection = connectionNamed(dbName, sqlPath_);
    if (!connection)
        return false;
    std::lock_guard lock(connection->mutex());
    return saveLocked(*connection, dictionary);
}

bool SQLDataBase::updateValue(std::string_view value, std::string_view key, const std::string& pathName)
{
    auto connection = connectionNamed(pathName, sqlPath_);
    if (!connection)
        return false;
    std::lock_guard lock(connection->mutex());
    return updateLocked(*connection, value, key);
}

std::optional<base::Json> SQLDataBase::queryWithPathName(const std::string& name)
{
    auto connection = connectionNamed(name, sqlPath_);
    if (!connection)
        return std::nullopt;
    std::lock_guard lock(connection->mutex());
    return queryLocked(*connection);
}

void SQLDataBase::setSaveHookForTesting(SaveHook hook)
{
    // Only a real hook registers a reset, so the reset's own call with nullptr doesn't register
    // another.
    if (hook)
        base::registerReset(&saveHook(), [] { setSaveHookForTesting(nullptr); });
    std::lock_guard lock(hookMutex);
    saveHook() = std::move(hook);
}
