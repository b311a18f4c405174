#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// The reply cache: the last good reply of a list or record request, as compact JSON text under a
// request key ("lbbs/bbs_info#uid:20001#id:7"), shown before the network answers. Table
// urlTable(id, content) in "UrlCacher.db" in the documents folder. A key is only ever overwritten.
class KRVUrlCacher {
public:
    static constexpr const char* kFileName = "UrlCacher.db";
    // Its table and statements, also for the fuzz targets that store raw bytes and the bench's anchor.
    static constexpr const char* kCreateTable
        = "create table if not exists urlTable (id text PRIMARY KEY NOT NULL, content text)";
    static constexpr const char* kReplace = "replace into urlTable (id, content) values (?, ?)";
    static constexpr const char* kSelect = "select content from urlTable where id = ?";
    // What insertUrlStr runs: a reply equal to the stored one writes nothing (a list's first page is
    // stored again on every pull-down, mostly unchanged).
    static constexpr const char* kStore
        = "insert into urlTable (id, content) values (?, ?) on conflict (id) do update set content = "
          "excluded.content where content is not excluded.content";

    // The full path of the file the last operation used.
    const std::string& sqlPath() const { return sqlPath_; }

    // Stores the reply under the key, replacing an older one. Nothing is stored for an empty key
    // or a reply that cannot be written as JSON; false then, or when the file cannot be written.
    bool insertUrlStr(const std::string& urlStr, const base::Json& json);
    // The stored reply; nullopt when the key is empty or absent, or the file cannot be read.
    std::optional<base::Json> queryByUrlStr(const std::string& urlStr);
    // The cache is never purged.
    void removeCacher() { }

private:
    std::string sqlPath_;
};
