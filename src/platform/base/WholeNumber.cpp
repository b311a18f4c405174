/*
 * Turns a JSON integer or a strict decimal text into a long long, or nullopt. wholeNumber goes by
 * the JSON value's stored type and hands strings to wholeNumberText, which checks their form with
 * onlyDigits before std::from_chars converts them.
 */
#include "base/WholeNumber.h"

#include <charconv>
#include <climits>

namespace base {

bool onlyDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<long long> wholeNumberText(std::string_view text)
{
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || !onlyDigits(digits))
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<long long> wholeNumber(const Json* value)
{
    if (!value)
        return std::nullopt;
    // Unsigned is asked first because is_number_integer is true of unsigned values too, and one
    // above LLONG_MAX must not come out negative.
    if (value->is_number_unsigned()) {
        const auto u = value->get_ref<const Json::number_unsigned_t&>();
        if (u > static_cast<unsigned long long>(LLONG_MAX))
            return std::nullopt;
        return static_cast<long long>(u);
    }
    if (value->is_number_integer())
        return value->get_ref<const Json::number_integer_t&>();
    if (value->is_string())
        return wholeNumberText(value->get_ref<const Json::string_t&>());
    return std::nullopt;
}

} // namespace base
