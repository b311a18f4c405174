#pragma once

#include "base/Json.h"
#include "base/Localized.h"

#include <string>
#include <vector>

// One withdrawal as the records list ("carry/user_withdraw_list") sends it. Missing keys leave a field
// empty (0 for `status`); numbers that arrive for text fields become their text.
struct TRMDepositRecord {
    std::string uid;
    std::string alipay;
    std::string reason;
    long long status = 0; // 0 paid out, 1 being processed, 2 not passed
    std::string create_time;
    std::string draw_id;
    std::string draw_money;
    std::string order_sn;
    std::string app_kind;
    std::string estimate_time;

    static TRMDepositRecord modelWithDic(const base::Json& dic);
    // Every row's height: 123 before system version 8.0, else 117. `systemVersion` is compared
    // number by number ("10.0" is later than "8.0").
    static double cellHeight(const std::string& systemVersion);
    static double cellHeight();
    // "¥ %.02f" of `draw_money`: what a row and the detail show; ¥ 0.00 when it reads as no number.
    static std::string moneyText(const std::string& drawMoney);
};

// One audit step of a withdrawal ("audit_list" of "carry/get_withdraw").
struct TRMTimeLineModel {
    static constexpr const char* kCashierTitle = wire("出纳");

    std::string title;
    std::string time;
    long long status = 0; // 0 grey, 1 green, 2 red
    std::string reason;
    std::string order_sn;

    static TRMTimeLineModel modelWithDic(const base::Json& dic);
};

// A done detail reply: its steps, amount, account and overall state.
struct WithdrawDetail {
    std::vector<TRMTimeLineModel> steps;
    std::string draw_money;
    std::string alipay;
    long long state = 0;

    // Any object; a missing or damaged "audit_list" gives no steps, items that are not objects are
    // skipped.
    static WithdrawDetail modelWithDic(const base::Json& dic);
};

// -1, 0 or 1 as `a` is before, equal to or after `b`, comparing dot-separated numbers one by one
// (missing components count as 0, a component's leading digits as its number).
int compareVersions(const std::string& a, const std::string& b);
