#pragma once

#include "standin/StandinServer.h"

#include "base/Json.h"

#include <optional>
#include <string>

namespace standin {

// The JSON record a request carries enciphered in one field ("key" or "data"); nullopt when the
// field is missing, does not decipher or is no JSON object.
std::optional<base::Json> decipheredField(const Request& request, const std::string& field);

} // namespace standin
