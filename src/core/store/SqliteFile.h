#pragma once

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// One open SQLite file of the documents folder with its prepared statements, shared by every store
// object on that file. The small stores run a statement per call: opening the file and preparing
// the statement each time would cost more than the statement itself.
class SqliteFile {
public:
    // The connection of `name` in the documents folder, the file and its table (`createTable`)
    // created when missing; null when it cannot be opened. `path` gets the file's full path.
    // A `durable` file syncs the disk on every commit (stores that must survive a power loss);
    // otherwise a commit is atomic but may be lost with the machine.
    static std::shared_ptr<SqliteFile> named(
        const std::string& name, const char* createTable, std::string& path, bool durable = false);
    // The full path of `name` in the documents folder; `refresh` looks the folder up again.
    static std::string documentsPath(const std::string& name, bool refresh);

    SqliteFile(sqlite3* db, unsigned long long inode);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    std::mutex& mutex() { return mutex_; }
    unsigned long long inode() const { return inode_; }
    // A reset statement ready for binding, prepared once per connection; null when it cannot be.
    sqlite3_stmt* statement(const char* sql);
    // Runs SQL without parameters (transaction control).
    bool execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* db_;
    unsigned long long inode_;
    std::mutex mutex_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// Runs one prepared statement and leaves it reset and unbound for the next use.
class SqliteStep {
public:
    SqliteStep(SqliteFile& file, const char* sql)
        : statement_(file.statement(sql))
    {
    }
    ~SqliteStep()
    {
        if (statement_) {
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }
    }
    SqliteStep(const SqliteStep&) = delete;
    SqliteStep& operator=(const SqliteStep&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }
    SqliteStep& bind(int index, std::string_view text)
    {
        if (statement_)
            sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return *this;
    }
    SqliteStep& bind(int index, double value)
    {
        if (statement_)
            sqlite3_bind_double(statement_, index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_MISUSE; }
    bool run() { return step() == SQLITE_DONE; }
    std::string_view text(int column) const
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string_view(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string_view();
    }

private:
    sqlite3_stmt* statement_;
};
