#pragma once

#include "core/util/Amount.h"
#include "core/util/QLLocalizable.h"

#include <optional>
#include <string>
#include <string_view>

// The price a reader pays for a paid post, as the paid step shows and checks it. Prices are decimal
// texts all the way: a binary float would let 0.004 pass the floor and round 5.555 either way.
namespace paid_price {

enum class Kind { Money, Points };

// Money's unit, looked up; points carry the community's currency name.
inline constexpr const char* kYuan = textKey("元");
// The unit as the price texts show it and are read back with: the member's language's, the key itself
// while no language is chosen.
std::string moneyUnit();

// Limits, inclusive: 0.01 to 10000 yuan (in fen), 1 to 1,000,000 points.
inline constexpr long long kMinFen = 1;
inline constexpr long long kMaxFen = 1000000;
inline constexpr long long kMinPoints = 1;
inline constexpr long long kMaxPoints = 1000000;

// The own price when its keyboard closes, with the unit put back. Money without "元": a text with a
// point gets two decimals, rounded half up on its digits ("5.555" → "5.56"), then "元". Points
// without the currency name: a text with a point keeps its integer part ("12.9" → "12"), then the
// name. A text that is no plain decimal is left as typed (the check refuses it); an empty one too.
std::string refresh(std::string_view text, Kind kind, std::string_view currencyName);

// The text as the member edits it: the unit taken off (the part before "元", else before the
// currency name).
std::string withoutUnitForEditing(std::string_view text, std::string_view currencyName);

// The chosen price text without its unit at the end: what "pay_value" carries.
std::string number(std::string_view priceText, Kind kind, std::string_view currencyName);

// The price when it is within the kind's limits: money an exact decimal of at most two places, points
// a whole number, no sign, no exponent, nothing around it but the unit at the end; nullopt otherwise.
std::optional<Money> checkMoney(std::string_view priceText);
std::optional<Points> checkPoints(std::string_view priceText, std::string_view currencyName);
bool isInputOK(std::string_view priceText, Kind kind, std::string_view currencyName);

} // namespace paid_price

// The free summary a paid post opens with: the first text element of the post text, cut to 60 UTF-16
// units when longer, never inside a character; always valid UTF-8.
std::string paidSummaryPreset(std::string_view content);
inline constexpr size_t kPaidSummaryUnits = 60;
