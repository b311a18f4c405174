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

    // The file of the identity, named after its integer value.
    static std::string pathForUid(const std::string& uid);
    // Replaces the identity's file with `list` (the whole record), atomically.
    bool insertUid(const std::string& uid, const base::Json& list) const;
    // The stored record when it is a dictionary whose "list" is an array; nothing otherwise.
    std::optional<base::Json> queryListByUid(const std::string& uid) const;
};
