#pragma once

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

// What the current member may manage: the permission value and the channels where the member holds a
// role (each record carries "kind_id").
class KrvUserPm {
public:
    int8_t ret = 0;
    std::string msg;
    std::string uid;
    // An integer in text form as sent ("" when none came); read it through pmValue().
    std::string pm;
    base::Json kind_ids = base::Json::array();
    // The reply carried a "kind_ids" list (possibly empty), as opposed to none at all.
    bool kindIdsListed = false;

    // Built from any reply: numbers may come as text and text as numbers; a missing or null field
    // stays empty, "kind_ids" keeps only its object records.
    static KrvUserPm fromJson(const base::Json& reply);
    // The permission value; -1 (none) when `pm` holds no whole number.
    int pmValue() const;
};

// Asks what member `uid` may manage ("c/user_pm").
struct FetchUserPm {
    using Data = KrvUserPm;
    std::string uid;
    ActionCall call() const;
    static std::optional<KrvUserPm> read(const base::Json& reply);
};
