#pragma once

#include "core/util/Amount.h"

#include "base/Json.h"

#include <string>

// One currency account with the member's balance: the reply of "user/account_info".
struct QMAccountInfo {
    std::string currency_id;
    std::string currency_name;
    std::string currency_type; // "1" points, "2" money
    // The balance, a decimal text or number, to the fen (more places round half up); zero when the
    // reply has none that reads.
    Money sum;
    long long history = 0;
    bool ret_signIn = false;
    std::string pv;

    // Numbers become texts and texts numbers where the field asks; unknown keys are ignored.
    static QMAccountInfo modelWithDic(const base::Json& dic);
};
