#pragma once

#include "base/Json.h"

#include <string>

// The member's browse history: entries with "id", "title", "kind" and "time" (seconds since 1970),
// newest first, kept in the user defaults.
class PVHistory {
public:
    static constexpr const char* kDefaultsKey = "PVHistoryList";

    // The entry of one post ("话题") read now.
    static base::Json getPostLog(long long postId, const std::string& title);
    // The entry of one channel ("频道") shown now.
    static base::Json getPindaoLog(long long pindaoId, const std::string& title);
    // Puts `entry` first, dropping the stored one with the same id and kind, and saves the list.
    static void addPVLog(const base::Json& entry);
    // The stored list, newest first.
    static base::Json list();
};
