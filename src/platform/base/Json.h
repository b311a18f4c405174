#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace base {

// Every reply, setting and archive value. Keys keep their order, as the service sent them.
using Json = nlohmann::ordered_json;

// Parses JSON text; nullopt for anything that is not JSON. Never throws.
std::optional<Json> parseJson(std::string_view text);
// Compact JSON text ("{"a":1}"); never throws (invalid UTF-8 is replaced).
std::string toJsonString(const Json& value);
// Pretty JSON text with two-space indent; never throws.
std::string toPrettyJsonString(const Json& value);

} // namespace base
