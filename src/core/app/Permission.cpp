/*
 * Reads a permission in two steps: the base helpers extract a whole number, then inIntRange
 * narrows it to int. read and readText keep "no value" apart, while the valueOf forms and valueIn
 * turn it into kNone.
 */
#include "core/app/Permission.h"

#include "base/JsonValue.h"
#include "base/WholeNumber.h"

#include <climits>

namespace permission {

namespace {

std::optional<int> inIntRange(std::optional<long long> value)
{
    // The range is tested before the cast: with a 32-bit int, 4294967296 would otherwise narrow to
    // 0, the creator's value.
    if (!value || *value < INT_MIN || *value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

std::optional<int> readText(std::string_view pm)
{
    return inIntRange(base::wholeNumberText(pm));
}

std::optional<int> read(const base::Json& pm)
{
    return inIntRange(base::wholeNumber(&pm));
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
