#include "core/app/Permission.h"

#include "base/JsonValue.h"

#include <charconv>
#include <climits>
#include <string>

namespace permission {

std::optional<int> readText(std::string_view pm)
{
    // An optional minus and decimal digits, nothing else: "1x", " 1" or "+1" are not values.
    const std::string_view digits = !pm.empty() && pm.front() == '-' ? pm.substr(1) : pm;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(pm.data(), pm.data() + pm.size(), value);
    if (error != std::errc() || end != pm.data() + pm.size())
        return std::nullopt;
    return value;
}

std::optional<int> read(const base::Json& pm)
{
    if (pm.is_number_unsigned()) {
        const auto value = pm.get<unsigned long long>();
        return value <= static_cast<unsigned long long>(INT_MAX) ? std::optional<int>(static_cast<int>(value))
                                                                 : std::nullopt;
    }
    if (pm.is_number_integer()) {
        const auto value = pm.get<long long>();
        return value >= INT_MIN && value <= INT_MAX ? std::optional<int>(static_cast<int>(value))
                                                    : std::nullopt;
    }
    if (pm.is_string())
        return readText(pm.get_ref<const std::string&>());
    return std::nullopt;
}

int valueOf(const base::Json& pm)
{
    return read(pm).value_or(kNone);
}

int valueOfText(std::string_view pm)
{
    return readText(pm).value_or(kNone);
}

int valueIn(const base::Json& reply)
{
    const base::Json* pm = base::find(reply, "pm");
    return pm ? valueOf(*pm) : kNone;
}

} // namespace permission
