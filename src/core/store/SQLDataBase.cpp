/*
 * Keeps text values by key in SQLite files and serves the session file's rows from memory. Each
 * operation gets the shared connection by name and works under its mutex, except that session
 * reads are answered from the kept rows when these belong to the same connection. Writes go to the
 * file, then the session rows are read back from it, whether or not the write succeeded. Functions
 * ending in "Locked" expect the caller to hold the connection's mutex.
 */
#include "core/store/SQLDataBase.h"

#include "core/store/SqliteFile.h"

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

constexpr const char* kCreateTable
    = "create table if not exists user (key text PRIMARY KEY NOT NULL, value text)";
constexpr const char* kSelectAll = "select key, value from user";
constexpr const char* kSelectKey = "select value from user where key = ?";
constexpr const char* kInsert = "insert into user (key, value) values(?,?)";
constexpr const char* kUpdate = "update user set value = ? where key = ?";
constexpr const char* kInsertOrReplace = "insert or replace into user (key, value) values(?,?)";
constexpr const char* kDeleteAll = "delete from user";

// Guards the hook and is held while the hook runs, so a hook must not set or clear the hook
// itself: that would lock this mutex twice.
std::mutex hookMutex;
SQLDataBase::SaveHook& saveHook()
{
    static SQLDataBase::SaveHook hook;
    return hook;
}

bool saveLocked(SqliteFile& connection, const base::Json& dictionary)
{
    // "begin immediate" claims the write lock at once, so a competing writer makes the save fail
    // here, before a row is touched.
    if (!dictionary.is_object() || !connection.execute("begin immediate"))
        return false;
    // Clearing first is what drops keys absent from the dictionary; an empty dictionary leaves an
    // empty table.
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
            // The count includes the row just written: a hook that refuses at 2 stops a three-row
            // save after its second row, and the rollback brings back the old content.
            if (saveHook() && !saveHook()(rows)) {
                ok = false;
                break;
            }
        }
    }
    if (ok && connection.execute("commit"))
        return true;
    // Also reached when the commit itself fails; the transaction must be ended, or the next
    // "begin" on this shared connection would be refused.
    connection.execute("rollback");
    return false;
}

bool updateLocked(SqliteFile& connection, std::string_view value, std::string_view key)
{
    // The primary key makes the insert fail for a key already present, and the update then takes
    // over. The two statements bind key and value in opposite order.
    if (SqliteStep(connection, kInsert).bind(1, key).bind(2, value).run())
        return true;
    return SqliteStep(connection, kUpdate).bind(1, value).bind(2, key).run();
}

// Every row as stored; null when the table cannot be read.
std::shared_ptr<const base::Json> rowsLocked(SqliteFile& connection)
{
    SqliteStep select(connection, kSelectAll);
    if (!select)
        return nullptr;
    auto rows = std::make_shared<base::Json>(base::Json::object());
    // Copied into strings, since SQLite's column text lasts only until the next step.
    while (select.step() == SQLITE_ROW)
        (*rows)[std::string(select.text(0))] = std::string(select.text(1));
    return rows;
}

// A key "update" reads as "" through query().
base::Json queried(const base::Json& rows)
{
    // Works on a copy, because the rows passed in may be the shared session rows, which must keep
    // the stored "update".
    base::Json result = rows;
    if (auto found = result.find("update"); found != result.end())
        *found = std::string();
    return result;
}

// The session store is the member's identity: every commit reaches the disk.
std::shared_ptr<SqliteFile> connectionNamed(const std::string& name, std::string& sqlPath)
{
    return SqliteFile::named(name, kCreateTable, sqlPath, true);
}

// Every request reads the session: it is read from the file once and kept here, and every write of
// the file through this class refreshes it. Tied to the connection, so a file removed or replaced
// underneath is read afresh. Lock order: the connection's mutex, then this one.
struct SessionMemory {
    std::mutex mutex;
    // Weak, so that this memory does not keep a connection open; once the connection is gone, the
    // comparison in sessionRows fails and the file is read again.
    std::weak_ptr<SqliteFile> file;
    // Replaced as a whole and never edited, so a reader can go on using the rows it holds without
    // a lock while a write installs new ones.
    std::shared_ptr<const base::Json> rows;
};

SessionMemory& sessionMemory()
{
    return base::Singleton<SessionMemory>::instance();
}

bool isSession(const std::string& name)
{
    return name == SQLDataBase::kFileName;
}

// Called with the connection locked, after a write or on a first read.
std::shared_ptr<const base::Json> refreshLocked(const std::shared_ptr<SqliteFile>& connection)
{
    std::shared_ptr<const base::Json> rows = rowsLocked(*connection);
    auto& memory = sessionMemory();
    std::lock_guard lock(memory.mutex);
    // A failed read clears both fields, so the next reader tries the file again instead of getting
    // outdated rows.
    memory.file = rows ? connection : nullptr;
    memory.rows = rows;
    return rows;
}

std::shared_ptr<const base::Json> sessionRows(std::string& sqlPath)
{
    auto connection = connectionNamed(SQLDataBase::kFileName, sqlPath);
    if (!connection)
        return nullptr;
    auto& memory = sessionMemory();
    {
        // Released at the end of this block, before the connection's mutex is taken: holding it
        // longer would reverse the lock order and could deadlock with refreshLocked. This path
        // also skips the connection's mutex, so a read during a save gets the rows from before it.
        std::lock_guard lock(memory.mutex);
        if (memory.rows && memory.file.lock() == connection)
            return memory.rows;
    }
    std::lock_guard lock(connection->mutex());
    return refreshLocked(connection);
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
    bool ok = SqliteStep(*connection, kDeleteAll).run();
    // Done even if the delete failed, so that memory shows what the file really holds.
    refreshLocked(connection);
    return ok;
}

std::optional<base::Json> SQLDataBase::query()
{
    return queryWithPathName(kFileName);
}

std::optional<std::string> SQLDataBase::queryWithCondition(std::string_view key)
{
    std::shared_ptr<const base::Json> rows = sessionRows(sqlPath_);
    if (!rows)
        return std::nullopt;
    auto found = rows->find(key);
    if (found == rows->end())
        return std::nullopt;
    // The conversion cannot meet another type, as rowsLocked stores every value as a string.
    // Unlike query(), this returns "update" as stored.
    return found->get<std::string>();
}

bool SQLDataBase::updateValue(std::string_view value, std::string_view key)
{
    return updateValue(value, key, kFileName);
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
    bool ok = saveLocked(*connection, dictionary);
    // Rows of other files are not kept in memory, so they need no refresh.
    if (isSession(dbName))
        refreshLocked(connection);
    return ok;
}

bool SQLDataBase::updateValue(std::string_view value, std::string_view key, const std::string& pathName)
{
    auto connection = connectionNamed(pathName, sqlPath_);
    if (!connection)
        return false;
    std::lock_guard lock(connection->mutex());
    bool ok = updateLocked(*connection, value, key);
    if (isSession(pathName))
        refreshLocked(connection);
    return ok;
}

std::optional<base::Json> SQLDataBase::queryWithPathName(const std::string& name)
{
    std::shared_ptr<const base::Json> rows;
    if (isSession(name)) {
        rows = sessionRows(sqlPath_);
    } else if (auto connection = connectionNamed(name, sqlPath_)) {
        std::lock_guard lock(connection->mutex());
        rows = rowsLocked(*connection);
    }
    if (!rows)
        return std::nullopt;
    return queried(*rows);
}

std::shared_ptr<const base::Json> SQLDataBase::session()
{
    // A local path, since this static call has no object whose sqlPath() it could update.
    std::string path;
    std::shared_ptr<const base::Json> rows = sessionRows(path);
    if (!rows)
        rows = std::make_shared<const base::Json>(base::Json::object());
    return rows;
}

void SQLDataBase::setSaveHookForTesting(SaveHook hook)
{
    // Registered only for a real hook; the reset calls back with an empty one, which therefore
    // does not register itself again.
    if (hook)
        base::registerReset(&saveHook(), [] { setSaveHookForTesting(nullptr); });
    std::lock_guard lock(hookMutex);
    saveHook() = std::move(hook);
}
