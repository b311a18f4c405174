#include "models/MapperValues.h"

#include "base/JsonValue.h"

namespace mapper {

base::Json scalar(const base::Json& dict, std::string_view key)
{
    const base::Json* value = base::find(dict, key);
    if (value && (value->is_string() || value->is_number()))
        return *value;
    return {};
}

std::string text(const base::Json& dict, std::string_view key)
{
    const base::Json value = scalar(dict, key);
    return value.is_null() ? std::string() : base::stringValue(value);
}

long long number(const base::Json& dict, std::string_view key)
{
    return base::longLongValue(scalar(dict, key));
}

} // namespace mapper
