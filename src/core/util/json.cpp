/*
 * Checks that a JSON value can be written as text, and writes it only then. JsonString goes
 * through isValidJSONObject, so a single unwritable value anywhere inside refuses the whole.
 */
#include "core/util/json.h"

#include <cmath>
#include <vector>

namespace json {
namespace {

// Iterative, so a deeply nested reply cannot exhaust the stack.
bool allValuesWritable(const base::Json& root)
{
    std::vector<const base::Json*> pending{&root};
    while (!pending.empty()) {
        const base::Json* value = pending.back();
        pending.pop_back();
        if (value->is_binary() || value->is_discarded())
            return false;
        if (value->is_number_float() && !std::isfinite(value->get<double>()))
            return false;
        if (value->is_structured()) {
            // The stack holds pointers into root, which stays unchanged during the walk; objects
            // yield their values here, not their keys.
            for (const auto& child : *value)
                pending.push_back(&child);
        }
    }
    return true;
}

} // namespace

bool isValidJSONObject(const base::Json& value)
{
    return value.is_structured() && allValuesWritable(value);
}

std::optional<std::string> JsonString(const base::Json& value)
{
    if (!isValidJSONObject(value))
        return std::nullopt;
    return base::toPrettyJsonString(value);
}

} // namespace json
