#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

// The current member as the me tab shows it; the me tab fills it from the session store and the
// member-information replies.
class KRUser {
public:
    int64_t UID = 0;
    std::string phoneNumber;
    std::string nickName;
    std::string name;
    int64_t userImageID = 0;
    int32_t grade = 0;
    std::string expStr;
    std::string pm;
    base::Json kind_ids = base::Json::array();
    bool verified = false;

    bool isVerified() const { return verified; }
};
