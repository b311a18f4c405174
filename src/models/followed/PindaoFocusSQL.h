#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// The followed-channel record of one identity: a keyed archive "PindaoFocus-<id>" in the documents
// folder under the root key "PindaoFocus".
class PindaoFocusSQL {
public:
    static constexpr const char* kRootKey = "PindaoFocus";

    static PindaoFocusSQL& sharedManager();

    // The file of the identity, named after its integer value (for tests that write one).
    static std::string pathForUidForTesting(const std::string& uid);
    // Replaces the identity's file with `list` (the whole record), atomically; false when it could not
    // be written (the earlier file stays).
    bool insertUid(const std::string& uid, const base::Json& list) const;
    // The stored record when it is a dictionary whose "list" is an array; nothing otherwise.
    std::optional<base::Json> queryListByUid(const std::string& uid) const;
    // kept-uncalled: part of the store's face; the store reads and writes without asking first
    bool isFileExist(const std::string& path) const;

    // The workers behind them: `fileName` is a name in the documents folder.
    static bool archiveListWithDic(const base::Json& dic, const std::string& uid);
    static bool archiveListWithFileName(const base::Json& dic, const std::string& fileName);
    // The root object as stored, whatever it is; nothing when the file is missing or damaged.
    static std::optional<base::Json> unarchiveListWithUid(const std::string& uid);
    static std::optional<base::Json> unarchiveListWithFileName(const std::string& fileName);
    // Whether `record` counts as a record: a dictionary whose "list" is an array.
    static bool isRecord(const base::Json& record);
};
