#pragma once

#include "base/Json.h"

#include <string>

// One currency account with the member's balance: the reply of "user/account_info".
struct QMAccountInfo {
    std::string currency_id;
    std::string currency_name;
    std::string currency_type; // "1" points, "2" money
    std::string sum; // the balance as text; readers take its decimal value
    long long history = 0;
    bool ret_signIn = false;
    std::string pv;

    // Numbers become texts and texts numbers where the field asks; unknown keys are ignored.
    static QMAccountInfo modelWithDic(const base::Json& dic);
};
