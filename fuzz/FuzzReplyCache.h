#pragma once

#include "core/net/KRVUrlCacher.h"
#include "core/store/SqliteFile.h"

#include <mutex>
#include <string>
#include <string_view>

namespace fuzz {

// Stores the bytes as they are, JSON or not, in the reply cache under `key`, where a list looks for
// its first page (the cache itself stores only what it can write as JSON).
inline void storeRawReply(const std::string& key, std::string_view bytes)
{
    std::string path;
    auto file = SqliteFile::named(KRVUrlCacher::kFileName, KRVUrlCacher::kCreateTable, path);
    if (!file)
        return;
    std::lock_guard lock(file->mutex());
    SqliteStep(*file, KRVUrlCacher::kReplace).bind(1, key).bind(2, bytes).run();
}

} // namespace fuzz
