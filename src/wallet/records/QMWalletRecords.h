#pragma once

#include "core/util/Amount.h"

#include "base/Json.h"

#include <optional>
#include <string>

// The wallet service's reply records. Each is filled from one JSON object (a whole reply or one item of
// its "list"): unknown keys are ignored, missing ones leave the field empty, and numbers and texts
// are read either way.

// One currency account of the member ("user/account_list").
struct QMAccount {
    std::string account_id;
    std::string currency_id;
    std::string account_name;
    std::string currency_name;
    long long currency_type = 0; // 1 points, 2 money
    Money sum;
    // "sum" rounded once to the point, as a points card shows it (not the fen rounded again).
    Points points;
    long long account_state = 0;

    static QMAccount modelWithDic(const base::Json& dic);
};

// One currency ("manager/get_currency").
struct QMCurrency {
    std::string currency_id;
    std::string currency_name;
    std::string currency_type; // "1" or "2"
    std::string rate; // units one yuan buys

    static QMCurrency modelWithDic(const base::Json& dic);
};

// One charge order ("order/recharge"). Its amounts round to the unit's places; a "pay_money" that
// does not read is no amount at all, and such an order cannot be paid.
struct QMOrder {
    std::string order_sn;
    std::optional<Money> pay_money;
    std::optional<Points> integral;
    std::string order_name;
    std::string order_detail;

    static QMOrder modelWithDic(const base::Json& dic);
    // An order of the four named values; no integral.
    // kept-uncalled: the order's own factory; every order of ours comes from the service's reply
    static QMOrder ProductWithorder_sn(
        std::string order_sn, Money pay_money, std::string order_name, std::string order_detail);
};

// One line of an account's detail list ("user/currency_detailed_list").
struct QMAccountDetail {
    std::string order_from; // "1" spending, anything else income
    std::string order_way;
    std::string order_name;
    std::string order_sn;
    Money integral;
    std::string create_time_i;
    std::string currency_type;
    std::string recharge_type;
    std::string order_id;
    std::string detail_url;
    std::string currency_id;
    std::string order_alipay_from;

    bool isSpending() const { return order_from == "1"; }
    static QMAccountDetail modelWithDic(const base::Json& dic);
};
