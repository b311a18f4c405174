#include "core/store/SqliteFile.h"

#include "base/FileChanges.h"
#include "base/Files.h"
#include "base/Singleton.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace {

// The open connections by path, and the documents-folder paths by name. Reset with the process, so a
// test's files are closed before its home folder goes.
// An open connection and when its file was last found unchanged on disk.
struct Connection {
    std::shared_ptr<SqliteFile> file;
    std::uint64_t checkedChanges = 0;
    std::chrono::steady_clock::time_point checkedAt;
};

struct SqliteFiles {
    std::mutex mutex;
    std::unordered_map<std::string, Connection> connections;

    std::mutex pathMutex;
    std::string environmentKey;
    std::unordered_map<std::string, std::string> paths;
};

SqliteFiles& sqliteFiles()
{
    return base::Singleton<SqliteFiles>::instance();
}

std::shared_ptr<SqliteFile> open(const std::string& path, const char* createTable, bool durable)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // In WAL mode a read takes no file lock and reads no header from disk.
    sqlite3_exec(db, "pragma journal_mode=wal", nullptr, nullptr, nullptr);
    // Each write is still one atomic commit; a cache does not need a sync of the disk per write.
    if (!durable)
        sqlite3_exec(db, "pragma synchronous=normal", nullptr, nullptr, nullptr);
    struct stat info { };
    if (sqlite3_exec(db, createTable, nullptr, nullptr, nullptr) != SQLITE_OK
        || ::stat(path.c_str(), &info) != 0) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_shared<SqliteFile>(db, static_cast<unsigned long long>(info.st_ino));
}

// Asking the file system costs more than a statement: a connection is trusted without asking while
// this process removed or replaced no file since the last look, for at most this long (another
// process's change).
constexpr auto kTrustedFor = std::chrono::seconds(1);

// A file removed or replaced since it was opened is opened afresh.
std::shared_ptr<SqliteFile> connectionFor(const std::string& path, const char* createTable, bool durable)
{
    const std::uint64_t changes = base::fileChanges();
    const auto now = std::chrono::steady_clock::now();
    auto& shared = sqliteFiles();
    {
        std::lock_guard lock(shared.mutex);
        auto found = shared.connections.find(path);
        if (found != shared.connections.end() && found->second.checkedChanges == changes
            && now - found->second.checkedAt < kTrustedFor)
            return found->second.file;
    }
    struct stat info { };
    bool exists = ::stat(path.c_str(), &info) == 0;
    std::lock_guard lock(shared.mutex);
    auto& files = shared.connections;
    auto found = files.find(path);
    if (found != files.end()) {
        if (exists && found->second.file->inode() == static_cast<unsigned long long>(info.st_ino)) {
            found->second.checkedChanges = changes;
            found->second.checkedAt = now;
            return found->second.file;
        }
        files.erase(found);
    }
    std::shared_ptr<SqliteFile> file = open(path, createTable, durable);
    if (!file)
        return nullptr;
    for (auto it = files.begin(); it != files.end();) {
        struct stat other { };
        if (::stat(it->first.c_str(), &other) != 0
            || static_cast<unsigned long long>(other.st_ino) != it->second.file->inode())
            it = files.erase(it);
        else
            ++it;
    }
    files.emplace(path, Connection{file, changes, now});
    return file;
}

} // namespace

// Finding the documents folder costs several system calls: remember the path for as long as the
// environment that decides the home folder stays the same (tests move it per test).
std::string SqliteFile::documentsPath(const std::string& name, bool refresh)
{
    auto& shared = sqliteFiles();
    std::string key;
    for (const char* variable : {"VELMORA_HOME", "XDG_DATA_HOME", "HOME"}) {
        const char* value = std::getenv(variable);
        key.append(value ? value : "").push_back('\n');
    }
    std::lock_guard lock(shared.pathMutex);
    if (refresh || key != shared.environmentKey) {
        shared.environmentKey = key;
        shared.paths.clear();
    }
    auto found = shared.paths.find(name);
    if (found != shared.paths.end())
        return found->second;
    std::string path = base::documentsFolder() + "/" + base::safeFileName(name);
    shared.paths.emplace(name, path);
    return path;
}

SqliteFile::SqliteFile(sqlite3* db, unsigned long long inode)
    : db_(db)
    , inode_(inode)
{
}

SqliteFile::~SqliteFile()
{
    for (auto& [sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

sqlite3_stmt* SqliteFile::statement(const char* sql)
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

std::shared_ptr<SqliteFile> SqliteFile::named(
    const std::string& name, const char* createTable, std::string& path, bool durable)
{
    path = documentsPath(name, false);
    std::shared_ptr<SqliteFile> file = connectionFor(path, createTable, durable);
    if (!file) {
        // The documents folder may have gone since the path was remembered.
        path = documentsPath(name, true);
        file = connectionFor(path, createTable, durable);
    }
    return file;
}
