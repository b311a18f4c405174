#pragma once

#include "base/Json.h"
#include "base/Localized.h"

#include <string>

// The browse history kept on this device: entries {"id", "title", "kind", "time"} (seconds since
// 1970), newest first, in one keyed-archive file of the documents folder. The post page and the
// channel homes add to it; the history page lists and clears it. It is not kept per member.
class PVHistory {
public:
    static constexpr const char* kFileName = "PVHISTORY_BACK_KEY";
    static constexpr const char* kRootKey = "PVHISTORY_BACK_KEY";
    // The kinds as the stored history names them.
    static constexpr const char* kPostKind = wire("话题");
    static constexpr const char* kPindaoKind = wire("频道");

    // The entry of one post read now, or of one channel shown now.
    static base::Json getPostLog(long long postId, const std::string& title);
    static base::Json getPindaoLog(long long pindaoId, const std::string& title);

    // The stored list; empty when the file is missing, damaged or holds no list.
    static base::Json getPVHistors();
    // Replaces the file with `list`.
    static bool saveLog(const base::Json& list);
    // Puts `entry` first, dropping the stored one of the same id and kind, and writes the list;
    // false (nothing written) for anything but an entry.
    static bool addPVLog(const base::Json& entry);
    // Removes from `list` the first entry with the id and kind of `entry`; false when there is none.
    static bool delMutiSaveLog(base::Json& list, const base::Json& entry);
    // Whether the stored list holds an entry of the same id and kind.
    // kept-uncalled: the history's lookup; no list shows a member what they have seen through it yet
    static bool hasPVLog(const base::Json& entry);
    static bool isPostPV(const base::Json& entry);
    static bool isPindaoPV(const base::Json& entry);
    // Deletes the file.
    static void deleteAllPVHistories();

    // Ids are compared as 64-bit integers, whether stored as numbers or digit texts.
    static bool sameEntry(const base::Json& a, const base::Json& b);
};
