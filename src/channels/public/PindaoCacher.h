#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// The member's followed channels, read from the current identity's record.
class PindaoCacher {
public:
    // The kind of every followed-channel item.
    static constexpr const char* kPindaoFocusKind = "drunmel_pd";

    // The record's "list", or nothing when there is no record.
    static std::optional<base::Json> getPindaoList();
    // Whether an item has this kind and an "id" whose text form is `kindID` (the number 12 and the
    // text "12" both match "12").
    static bool isFocused(const std::string& kind, const std::string& kindID);
};
