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
    // An integer in text form; readers compare its integer value with 0 and 1.
    std::string pm;
    base::Json kind_ids = base::Json::array();
    // The reply carried a "kind_ids" list (possibly empty), as opposed to none at all.
    bool kindIdsListed = false;

    // Built from any reply: numbers may come as text and text as numbers; a missing or null field
    // stays empty, "kind_ids" keeps only its object records.
    static KrvUserPm fromJson(const base::Json& reply);
    int pmValue() const;
};

// Asks what member `uid` may manage ("c/user_pm").
struct FetchUserPm {
    using Data = KrvUserPm;
    std::string uid;
    ActionCall call() const;
    static std::optional<KrvUserPm> read(const base::Json& reply);
};
