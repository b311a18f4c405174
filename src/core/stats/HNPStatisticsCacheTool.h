#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// The statistics queues, one keyed archive per statistics path in the documents folder
// ("/stat/event_data" → stat_event_data). The shared instance works on the file of the path named
// last: every caller names its path right before each use, on the main thread.
class HNPStatisticsCacheTool {
public:
    static HNPStatisticsCacheTool& sharedManagerWithFileName(const std::string& path);
    // The path with "/" written "_", trimmed of punctuation at both ends.
    static std::string fileNameForPath(const std::string& path);

    // Archives the object as the whole content of the current file.
    bool save(const base::Json& object);
    // The archived object; nullopt when the file does not exist or cannot be read.
    std::optional<base::Json> query() const;
    // kept-uncalled: the query's second name, part of the cache's face
    std::optional<base::Json> queryArr() const { return query(); }
    // kept-uncalled: one value of the cached dictionary; the statistics read the whole object
    std::optional<base::Json> queryWithCondition(const std::string& key) const;
    // Stores the value under the key when the file holds a dictionary.
    // kept-uncalled: one value into the cached dictionary; the statistics save the whole object
    bool updateValue(const base::Json& value, const std::string& key);
    // Saves an empty dictionary.
    bool deleteData();
    std::string getSqlPath() const;

    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
};
