#pragma once

#include "base/Json.h"

#include <memory>
#include <string>

// One certification application of a certification channel, as the service lists it. Values are kept
// as they came (text or number; any other kind leaves the field null); only auth_time is read as a
// whole number.
class applyModel {
public:
    static std::shared_ptr<applyModel> modelWithdict(const base::Json& dict);

    base::Json subject;
    base::Json uid;
    base::Json tx_id;
    base::Json post_id;
    base::Json content;
    base::Json creat_time; // "create_time"
    base::Json creat_time_i; // "create_time_i"
    base::Json user_name;
    base::Json user_level;
    base::Json verified;
    base::Json reason;
    base::Json auth_status; // 0 under review, 1 passed, 2 refused
    long long auth_time = 0;

    // The reason as text; empty when none came.
    std::string reasonText() const;
};
