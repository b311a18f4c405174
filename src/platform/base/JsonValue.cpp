/*
 * Reads JSON values leniently as C++ types, so a number sent as text or a flag sent as 1 still
 * works. The public functions come in two forms, for a value and for a key in an object; both hand
 * a pointer to the same private readers, and the keyed form passes null for a missing key. The
 * readers switch on the stored type, convert what they can and fall back to 0, false or a
 * placeholder text. stringOr and optionalString let a caller notice a missing or null value
 * instead.
 */
#include "base/JsonValue.h"

#include "base/Truncate.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace base {

namespace {

// White space as the C library's isspace sees it in the C locale.
bool isSpace(char c)
{
    // The range from \t to \r covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t skipSpace(std::string_view s, size_t i)
{
    while (i < s.size() && isSpace(s[i]))
        ++i;
    return i;
}

// The leading decimal integer of a text: white space, an optional sign, digits; saturating.
long long leadingInteger(std::string_view s)
{
    size_t i = skipSpace(s, 0);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    constexpr unsigned long long kLimit = 9223372036854775808ULL; // |LLONG_MIN|
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        unsigned digit = static_cast<unsigned>(s[i] - '0');
        // Tests before multiplying, so the sum never wraps. After 922337203685477580 a digit 8
        // passes and reaches exactly kLimit, while a 9 compares with (kLimit - 9) / 10 =
        // 922337203685477579 and overflows.
        if (magnitude > (kLimit - digit) / 10) {
            overflow = true;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // kLimit itself does not fit a long long, so it cannot be converted and negated; LLONG_MIN is
    // returned directly.
    if (negative)
        return overflow || magnitude == kLimit ? LLONG_MIN : -static_cast<long long>(magnitude);
    return overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX)
        ? LLONG_MAX
        : static_cast<long long>(magnitude);
}

// The leading decimal number of a text (digits, an optional fraction and exponent; no hex, no
// "inf" or "nan"). Overflow reads ±HUGE_VAL, underflow 0.
double leadingDouble(std::string_view s)
{
    size_t i = skipSpace(s, 0);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // The number starts after the sign: from_chars accepts no "+", and the minus is applied at the
    // end.
    const size_t start = i;
    // Decimal exponent of the first significant digit, to tell overflow from underflow.
    long long magnitude = 0;
    // Set at the first non-zero digit. From there each integer digit raises the magnitude, and
    // before it each fraction digit lowers it: "123.4" gives 2, "0.05" gives -2.
    bool significant = false;
    size_t intDigits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i, ++intDigits) {
        if (significant)
            ++magnitude;
        else if (s[i] != '0')
            significant = true;
    }
    size_t fracDigits = 0;
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        for (; j < s.size() && isDigit(s[j]); ++j, ++fracDigits) {
            if (!significant) {
                --magnitude;
                if (s[j] != '0')
                    significant = true;
            }
        }
        // Accepts "5." and ".5", but a lone "." has no digits and reads as 0.
        if (intDigits + fracDigits > 0)
            i = j;
    }
    // A text of zeros returns here, before its exponent is looked at, so "0e999" is plain 0 and
    // keeps its sign.
    if (intDigits + fracDigits == 0 || !significant)
        return negative ? -0.0 : 0.0;
    size_t end = i;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            negativeExponent = s[j] == '-';
            ++j;
        }
        // The exponent counts only when a digit follows; "2em" reads as 2, with the "e" left as
        // trailing text.
        if (j < s.size() && isDigit(s[j])) {
            for (; j < s.size() && isDigit(s[j]); ++j) {
                // Stops growing once it has reached 100000, so it stays below a million and cannot
                // overflow however many digits follow. They are still consumed.
                if (exponent < 100000)
                    exponent = exponent * 10 + (s[j] - '0');
            }
            end = j;
            if (negativeExponent)
                exponent = -exponent;
        }
    }
    double value = 0;
    auto result = std::from_chars(s.data() + start, s.data() + end, value, std::chars_format::general);
    // from_chars leaves `value` alone when the number is out of range and does not say in which
    // direction. The sum decides: "1e400" gives 0 + 400 and reads as HUGE_VAL, "1e-400" gives -400
    // and reads as 0.
    if (result.ec == std::errc::result_out_of_range)
        value = magnitude + exponent > 0 ? HUGE_VAL : 0.0;
    else if (result.ec != std::errc())
        value = 0;
    return negative ? -value : value;
}

// A missing key, null, an array and an object all read as 0. Text is read up to its first
// unfitting character: "12abc" is 12.
long long readLongLong(const Json* value)
{
    if (!value)
        return 0;
    switch (value->type()) {
    case Json::value_t::number_integer:
        return value->get_ref<const Json::number_integer_t&>();
    case Json::value_t::number_unsigned: {
        auto u = value->get_ref<const Json::number_unsigned_t&>();
        // Values above LLONG_MAX are capped; a plain cast would turn them negative.
        return u > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(u);
    }
    case Json::value_t::number_float:
        return truncateToInt<long long>(value->get_ref<const Json::number_float_t&>());
    case Json::value_t::boolean:
        return value->get_ref<const Json::boolean_t&>() ? 1 : 0;
    case Json::value_t::string:
        return leadingInteger(value->get_ref<const Json::string_t&>());
    default:
        return 0;
    }
}

int readInt(const Json* value)
{
    // Floats are truncated straight to int. Everything else goes through long long and is clamped,
    // so the text "3000000000" reads as 2147483647.
    if (value && value->is_number_float())
        return truncateToInt<int>(value->get_ref<const Json::number_float_t&>());
    long long v = readLongLong(value);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

double readDouble(const Json* value)
{
    if (!value)
        return 0;
    switch (value->type()) {
    case Json::value_t::number_integer:
        return static_cast<double>(value->get_ref<const Json::number_integer_t&>());
    case Json::value_t::number_unsigned:
        return static_cast<double>(value->get_ref<const Json::number_unsigned_t&>());
    case Json::value_t::number_float:
        return value->get_ref<const Json::number_float_t&>();
    case Json::value_t::boolean:
        return value->get_ref<const Json::boolean_t&>() ? 1 : 0;
    case Json::value_t::string:
        // Trailing text is ignored: "12.5kg" reads as 12.5.
        return leadingDouble(value->get_ref<const Json::string_t&>());
    default:
        return 0;
    }
}

float readFloat(const Json* value)
{
    double d = readDouble(value);
    // Out of float's range the conversion is undefined; round to infinity as the hardware would.
    if (d > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    // NaN fails both comparisons above and is converted here as NaN.
    return static_cast<float>(d);
}

// Skips white space, one sign and zeros, then judges a single character: "yes", "True" and "007"
// are true; "no", "000" and "0.5" are false, the last because a "." follows the zero.
bool textFlag(std::string_view s)
{
    size_t i = skipSpace(s, 0);
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    while (i < s.size() && s[i] == '0')
        ++i;
    if (i == s.size())
        return false;
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

bool readBool(const Json* value)
{
    if (!value)
        return false;
    switch (value->type()) {
    case Json::value_t::number_integer:
        return value->get_ref<const Json::number_integer_t&>() != 0;
    case Json::value_t::number_unsigned:
        return value->get_ref<const Json::number_unsigned_t&>() != 0;
    case Json::value_t::number_float:
        return value->get_ref<const Json::number_float_t&>() != 0;
    case Json::value_t::boolean:
        return value->get_ref<const Json::boolean_t&>();
    case Json::value_t::string:
        return textFlag(value->get_ref<const Json::string_t&>());
    default:
        return false;
    }
}

template <typename Int> std::string integerText(Int v)
{
    // The longest 64-bit value, "-9223372036854775808", takes 20 characters. to_chars adds no
    // terminator, so the string is built from the end pointer.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// Keeps absence and JSON null apart: a missing value reads "(null)", a null reads "<null>".
// Booleans become "1" or "0", and arrays and objects their compact JSON text.
std::string readString(const Json* value)
{
    if (!value)
        return "(null)";
    switch (value->type()) {
    case Json::value_t::string:
        return value->get_ref<const Json::string_t&>();
    case Json::value_t::number_integer:
        return integerText(value->get_ref<const Json::number_integer_t&>());
    case Json::value_t::number_unsigned:
        return integerText(value->get_ref<const Json::number_unsigned_t&>());
    case Json::value_t::number_float: {
        // The same digits as "%.16g", without printf's cost.
        char buffer[32];
        // At most 16 digits, a sign, a point and an exponent such as "e-308" come to 23
        // characters. Trailing zeros are dropped, so 1.0 reads "1".
        auto result = std::to_chars(buffer, buffer + sizeof buffer,
            value->get_ref<const Json::number_float_t&>(), std::chars_format::general, 16);
        return std::string(buffer, result.ptr);
    }
    case Json::value_t::boolean:
        return value->get_ref<const Json::boolean_t&>() ? "1" : "0";
    case Json::value_t::null:
        return "<null>";
    case Json::value_t::discarded:
        return "(null)";
    default:
        return toJsonString(*value);
    }
}

} // namespace

// Walks the members in order, as an ordered object has no index; a lookup costs time in proportion
// to the object's size. The pointer leads into `dict`, so it must not outlive it or a change to
// its members. Null for a missing key and for a `dict` that is not an object.
const Json* find(const Json& dict, std::string_view key)
{
    const auto* object = dict.get_ptr<const Json::object_t*>();
    if (!object)
        return nullptr;
    for (const auto& member : *object) {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

bool has(const Json& dict, std::string_view key)
{
    const Json* value = find(dict, key);
    // A key whose value is null counts as absent here, although find() returns a pointer for it.
    return value && !value->is_null();
}

int intValue(const Json& value)
{
    return readInt(&value);
}

long long longLongValue(const Json& value)
{
    return readLongLong(&value);
}

double doubleValue(const Json& value)
{
    return readDouble(&value);
}

float floatValue(const Json& value)
{
    return readFloat(&value);
}

bool boolValue(const Json& value)
{
    return readBool(&value);
}

std::string stringValue(const Json& value)
{
    return readString(&value);
}

int intValue(const Json& dict, std::string_view key)
{
    // A null pointer from find() is fine, as the readers test for it: a missing key reads as 0,
    // and {"n":"42"} gives 42 for "n".
    return readInt(find(dict, key));
}

long long longLongValue(const Json& dict, std::string_view key)
{
    return readLongLong(find(dict, key));
}

double doubleValue(const Json& dict, std::string_view key)
{
    return readDouble(find(dict, key));
}

float floatValue(const Json& dict, std::string_view key)
{
    return readFloat(find(dict, key));
}

bool boolValue(const Json& dict, std::string_view key)
{
    return readBool(find(dict, key));
}

std::string stringValue(const Json& dict, std::string_view key)
{
    // A missing key gives the text "(null)", not an empty string; where that could be shown or
    // stored, use stringOr or optionalString.
    return readString(find(dict, key));
}

std::string stringOr(const Json& dict, std::string_view key, std::string_view fallback)
{
    const Json* value = find(dict, key);
    // The fallback replaces a missing or null value only; an empty string in the object is
    // returned as it is.
    return value && !value->is_null() ? readString(value) : std::string(fallback);
}

std::optional<std::string> optionalString(const Json& dict, std::string_view key)
{
    const Json* value = find(dict, key);
    if (!value || value->is_null())
        return std::nullopt;
    // Other types are converted too: {"id":7} gives "7" for "id".
    return readString(value);
}

} // namespace base
