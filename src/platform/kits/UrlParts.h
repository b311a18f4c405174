#pragma once

#include "base/Json.h"

#include <string>
#include <string_view>

// Pieces of the open-URL call-backs the outside clients read. Any bytes in, never a throw.
namespace kits::url {

// The scheme in lower case ("" when the text does not start with a valid scheme and ':').
std::string scheme(std::string_view url);
// The host in lower case: what follows "scheme://" up to '/', '?' or '#' (without user or port).
std::string host(std::string_view url);
// What follows the first '?' up to '#'; "" when there is none.
std::string_view query(std::string_view url);
// "a=1&b=x%20y" as an object of texts. Pairs whose name or value does not decode are skipped; a
// name without '=' gets "". Later names replace earlier ones.
base::Json queryParameters(std::string_view query);

} // namespace kits::url
