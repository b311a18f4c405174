#pragma once

#include "core/util/Amount.h"

#include <string>

// A balance payment's order, as the trade sheet and the payment password take it.
struct TradeParams {
    // A trade of a web-shop page: it pays as "krv_pay".
    bool shopMoneyPay = false;
    std::string tradeTitle;
    // The order number ("order_sn").
    std::string tradeWaterNum;
    Money tradePrice;
};
