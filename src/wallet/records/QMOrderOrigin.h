#pragma once

#include <string>

// Where a charge order ("order_alipay_from") and the payment that follows it ("pay_order_alipay_from")
// come from. A payment's code is always its charge's plus 5.
namespace QMOrderOrigin {

inline constexpr const char* kAccountCharge = "1";
inline constexpr const char* kBuyPost = "2";
inline constexpr const char* kRewardPost = "3";
inline constexpr const char* kShop = "4";
inline constexpr const char* kPointsMall = "5";
inline constexpr const char* kSignInExchange = "6";

// The payment code of a charge code: "2" gives "7"; a charge without a payment ("1") or an unknown
// code gives the empty text.
std::string paymentCode(const std::string& chargeCode);

} // namespace QMOrderOrigin
