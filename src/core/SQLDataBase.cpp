#include "core/SQLDataBase.h"

#include "core/SqliteFile.h"

#include "base/Files.h"
#include "base/JsonValue.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>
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
constexpr const char* kChange = "update user set value = ? where value = ?";

// One open database with its prepared statements. Statements are keyed by their SQL constant.
class Connection {
public:
    Connection(sqlite3* db, ino_t inode)
        : db_(db)
        , inode_(inode)
    {
    }
    ~Connection()
    {
        for (auto& [sql, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ino_t inode() const { return inode_; }
    std::mutex& mutex() { return mutex_; }

    // A reset statement ready for binding; null when it cannot be prepared.
    sqlite3_stmt* statement(const char* sql)
    {
        auto found = statements_.find(sql);
        if (found != statements_.end())
            return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
        statements_.emplace(sql, statement);
        return statement;
    }

    bool execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* db_;
    ino_t inode_;
    std::mutex mutex_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// Runs one statement to completion (or reads its rows) and leaves it reset for the next use.
class Step {
public:
    Step(Connection& connection, const char* sql)
        : statement_(connection.statement(sql))
    {
    }
    ~Step()
    {
        if (statement_) {
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }
    Step& bind(int index, std::string_view text)
    {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_MISUSE; }
    bool run() { return step() == SQLITE_DONE; }
    std::string text(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }
    bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

private:
    sqlite3_stmt* statement_;
};

std::mutex cacheMutex;
std::unordered_map<std::string, std::shared_ptr<Connection>>& cache()
{
    static std::unordered_map<std::string, std::shared_ptr<Connection>> connections;
    return connections;
}

std::mutex hookMutex;
SQLDataBase::SaveHook& saveHook()
{
    static SQLDataBase::SaveHook hook;
    return hook;
}

std::shared_ptr<Connection> open(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // Every request reads the store: in WAL mode a read takes no file lock and reads no header from
    // disk, and a commit is still all or nothing.
    sqlite3_exec(db, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_shared<Connection>(db, info.st_ino);
}

// The connection of a file, opened (and the file and table created) when needed. A file that was
// removed or replaced since it was opened is opened afresh, so the store never reads a stale file.
std::shared_ptr<Connection> connectionFor(const std::string& path)
{
    struct stat info { };
    bool exists = ::stat(path.c_str(), &info) == 0;
    std::lock_guard lock(cacheMutex);
    auto& connections = cache();
    auto found = connections.find(path);
    if (found != connections.end()) {
        if (exists && found->second->inode() == info.st_ino)
            return found->second;
        connections.erase(found);
    }
    std::shared_ptr<Connection> connection = open(path);
    if (!connection)
        return nullptr;
    // Tests move the home folder per test: let go of files that are gone.
    for (auto it = connections.begin(); it != connections.end();) {
        struct stat other { };
        if (::stat(it->first.c_str(), &other) != 0 || other.st_ino != it->second->inode())
            it = connections.erase(it);
        else
            ++it;
    }
    connections.emplace(path, connection);
    return connection;
}

bool saveLocked(Connection& connection, const base::Json& dictionary)
{
    if (!dictionary.is_object() || !connection.execute("begin immediate"))
        return false;
    bool ok = Step(connection, kDeleteAll).run();
    std::size_t rows = 0;
    if (ok) {
        for (const auto& [key, value] : dictionary.items()) {
            ok = Step(connection, kInsertOrReplace).bind(1, key).bind(2, base::stringValue(value)).run();
            if (!ok)
                break;
            ++rows;
            std::lock_guard lock(hookMutex);
            if (saveHook() && !saveHook()(rows)) {
                ok = false;
                break;
            }
        }
    }
    if (ok && connection.execute("commit"))
        return true;
    connection.execute("rollback");
    return false;
}

bool updateLocked(Connection& connection, std::string_view value, std::string_view key)
{
    if (Step(connection, kInsert).bind(1, key).bind(2, value).run())
        return true;
    return Step(connection, kUpdate).bind(1, value).bind(2, key).run();
}

std::optional<base::Json> queryLocked(Connection& connection)
{
    Step select(connection, kSelectAll);
    if (!select)
        return std::nullopt;
    base::Json rows = base::Json::object();
    while (select.step() == SQLITE_ROW) {
        std::string key = select.text(0);
        rows[key] = key == "update" ? std::string() : select.text(1);
    }
    return rows;
}

// The connection of a store file by name; `sqlPath` gets the file's full path.
std::shared_ptr<Connection> connectionNamed(const std::string& name, std::string& sqlPath)
{
    sqlPath = SqliteFile::documentsPath(name, false);
    std::shared_ptr<Connection> connection = connectionFor(sqlPath);
    if (!connection) {
        // The documents folder may have gone since the path was remembered: find (create) it again.
        sqlPath = SqliteFile::documentsPath(name, true);
        connection = connectionFor(sqlPath);
    }
    return connection;
}

} // namespace

SQLDataBase& SQLDataBase::defaultManager()
{
    static SQLDataBase shared;
    return shared;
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
    return Step(*connection, kDeleteAll).run();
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
    Step select(*connection, kSelectKey);
    if (!select || select.bind(1, key).step() != SQLITE_ROW)
        return std::nullopt;
    return select.text(0);
}

bool SQLDataBase::updateValue(std::string_view value, std::string_view key)
{
    return updateValue(value, key, kFileName);
}

bool SQLDataBase::change(std::string_view newValue, std::string_view laterValue)
{
    auto connection = connectionNamed(kFileName, sqlPath_);
    if (!connection)
        return false;
    std::lock_guard lock(connection->mutex());
    return Step(*connection, kChange).bind(1, newValue).bind(2, laterValue).run();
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
    std::lock_guard lock(hookMutex);
    saveHook() = std::move(hook);
}

void SQLDataBase::closeAll()
{
    std::lock_guard lock(cacheMutex);
    cache().clear();
}
