/*
 * Keeps replies as JSON text in an SQLite table, one row per request key. Both operations open the
 * file by name, then hold its mutex while their statement runs.
 */
#include "core/net/KRVUrlCacher.h"

#include "core/store/SqliteFile.h"
#include "core/util/json.h"

bool KRVUrlCacher::insertUrlStr(const std::string& urlStr, const base::Json& json)
{
    if (urlStr.empty() || !json::isValidJSONObject(json))
        return false;
    // Serialised before the lock is taken, which keeps the locked section short.
    std::string content = base::toJsonString(json);
    auto file = SqliteFile::named(kFileName, kCreateTable, sqlPath_);
    if (!file)
        return false;
    std::lock_guard lock(file->mutex());
    return SqliteStep(*file, kStore).bind(1, urlStr).bind(2, content).run();
}

std::optional<base::Json> KRVUrlCacher::queryByUrlStr(const std::string& urlStr)
{
    if (urlStr.empty())
        return std::nullopt;
    auto file = SqliteFile::named(kFileName, kCreateTable, sqlPath_);
    if (!file)
        return std::nullopt;
    std::lock_guard lock(file->mutex());
    // Declared after the lock, so the statement is destroyed before the mutex is released.
    SqliteStep select(*file, kSelect);
    if (!select || select.bind(1, urlStr).step() != SQLITE_ROW)
        return std::nullopt;
    return base::parseJson(select.text(0));
}
