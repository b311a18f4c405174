#pragma once

#include "base/Json.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The session key/value store: table user(key, value) in "userSqliteWy.db" in the documents folder.
// Values are always text. Create a store object wherever one is needed: every object on the same
// file shares one open connection, so every read sees the last write. Statements bind every value.
// The session file's rows are read once and kept in memory; every write through this class goes to
// the file first and then refreshes that copy. A reset of process state drops it.
class SQLDataBase {
public:
    static constexpr const char* kFileName = "userSqliteWy.db";

    static SQLDataBase& defaultManager();

    // The full path of the file the last operation used.
    const std::string& sqlPath() const { return sqlPath_; }

    // Opens (creating file and table when missing); true when the database is usable.
    // kept-uncalled: the store's open, part of its whole set; every operation opens the file itself
    bool createSQL();
    // kept-uncalled: the store's file check, part of its whole set; no caller needs it yet
    bool isFileExist(const std::string& path) const;
    // Replaces the whole content with the dictionary's keys and their "%@" texts, in one transaction:
    // a failure or a crash part-way leaves the old content.
    bool save(const base::Json& dictionary);
    bool deleteData();
    // Every key and value; a key "update" reads as "". nullopt when the database cannot be opened.
    std::optional<base::Json> query();
    // The value of `key`; nullopt when absent or the database cannot be opened.
    std::optional<std::string> queryWithCondition(std::string_view key);
    // Inserts the key, or updates it when present.
    bool updateValue(std::string_view value, std::string_view key);

    // The session's rows as kept in memory (values as stored, "update" included); an empty object
    // when the store cannot be opened. Never null.
    static std::shared_ptr<const base::Json> session();

    // The same on another file of the documents folder, with the same table.
    bool createSQLWithPathName(const std::string& name);
    bool save(const base::Json& dictionary, const std::string& dbName);
    bool updateValue(std::string_view value, std::string_view key, const std::string& pathName);
    std::optional<base::Json> queryWithPathName(const std::string& name);

    // Tests: called by save after each row written inside its transaction; returning false makes the
    // save fail there, as if it had been interrupted. Empty: no hook.
    using SaveHook = std::function<bool(std::size_t rowsWritten)>;
    static void setSaveHookForTesting(SaveHook hook);

private:
    std::string sqlPath_;
};
