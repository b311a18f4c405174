#pragma once

#include "base/Json.h"

#include <optional>
#include <string_view>

// The strict reader of a whole number, for values whose misreading costs (a reply's verdict, a
// right): a JSON integer, or a text of an optional '-' and decimal digits only. Anything else (flags,
// fractions, "1abc", " 1", "+1", "", null, missing) and a value past 64 bits is no number.
namespace base {

// Every byte an ASCII digit 0-9: no sign, point or space, and no other script's digits. True for the
// empty text; a caller that needs a digit checks for one.
bool onlyDigits(std::string_view text);

std::optional<long long> wholeNumber(const Json* value);
std::optional<long long> wholeNumberText(std::string_view text);

} // namespace base
