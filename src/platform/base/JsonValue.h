#pragma once

#include "base/Json.h"

#include <optional>
#include <string>
#include <string_view>

// The lenient readers: the one place that decides how a value that may arrive as a number, as text,
// as null or not at all reads as a number, a flag or a text.
//
// Numbers: an integer saturates at the type's bounds; a float truncates toward zero (saturating);
// true/false read 1/0; text reads its leading decimal number after white space and an optional
// sign ("0012" → 12, "3abc" → 3, "1e3" → 1 as an integer and 1000 as a double), saturating on
// overflow; anything else (null, missing, arrays, objects, text without a number) reads 0.
// Flags: numbers are true when non-zero; text is true when, after white space, an optional sign and
// leading zeros, it starts with Y, y, T, t or a digit 1–9.
// Text ("%@"): text as is; integers in decimal; floats with up to 16 significant digits; true/false
// as "1"/"0"; null as "<null>"; missing as "(null)"; arrays and objects as compact JSON.
namespace base {

int intValue(const Json& value);
long long longLongValue(const Json& value);
double doubleValue(const Json& value);
float floatValue(const Json& value);
bool boolValue(const Json& value);
std::string stringValue(const Json& value);

// The same readers on a key of a dictionary; a missing key or a value that is not a dictionary
// reads as missing.
int intValue(const Json& dict, std::string_view key);
long long longLongValue(const Json& dict, std::string_view key);
double doubleValue(const Json& dict, std::string_view key);
float floatValue(const Json& dict, std::string_view key);
bool boolValue(const Json& dict, std::string_view key);
std::string stringValue(const Json& dict, std::string_view key);
// The value under `key` read as text, or `fallback` when the key is missing or null.
std::string stringOr(const Json& dict, std::string_view key, std::string_view fallback);
// The value under `key` read as text, or no value when the key is missing or null.
std::optional<std::string> optionalString(const Json& dict, std::string_view key);

// The value under `key`, or nullptr when `dict` is not an object or has no such key.
const Json* find(const Json& dict, std::string_view key);
// Whether `dict` has `key` with a value that is not null.
bool has(const Json& dict, std::string_view key);

} // namespace base
