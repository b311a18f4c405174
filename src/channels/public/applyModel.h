#pragma once

#include "base/Json.h"

#include <cstdint>
#include <memory>

// One application of a certification channel as the service sends it. The values are kept as they
// come (text or number); only the certification time is read as a whole number.
class applyModel {
public:
    base::Json subject;
    base::Json uid;
    base::Json tx_id;
    base::Json post_id;
    base::Json content;
    base::Json creat_time;
    base::Json creat_time_i;
    base::Json user_name;
    base::Json user_level;
    base::Json verified;
    base::Json reason;
    // 0 under review, 1 passed, 2 refused.
    base::Json auth_status;
    int64_t auth_time = 0;

    static std::shared_ptr<applyModel> modelWithdict(const base::Json& dict);
};
