#pragma once

#include <optional>
#include <string>

// The language the member saved on the language page, kept across launches and logouts. While one is
// stored, a parse of the settings leaves the language as it is.
namespace chosenlanguage {

void save(const std::string& code);
std::optional<std::string> stored();

} // namespace chosenlanguage
