#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// JSON texts of dictionaries and arrays.
namespace json {

// Whether the value can be written as JSON: a dictionary or array whose values are all text,
// finite numbers, flags, null or such collections (no data, no NaN or infinity).
bool isValidJSONObject(const base::Json& value);

// The dictionary or array as pretty-printed JSON text; nullopt when it cannot be written as JSON.
// Statistics reports and bridge answers send this text.
std::optional<std::string> JsonString(const base::Json& value);

} // namespace json
