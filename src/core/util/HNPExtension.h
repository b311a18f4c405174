#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text helpers.
// kept-uncalled: the text helpers as a set; each screen uses the few it needs
namespace HNPExtension {

// For a folder the bytes of everything below it, for a file its size, 0 when nothing is there.
int64_t fileSize(const std::string& path);
// The first non-empty piece of the text split at every "[img:"; "" when there is none. A text that
// starts with a picture tag thus gives the rest after "[img:", beginning with the picture's id.
std::string removeIMG(std::string_view text);

} // namespace HNPExtension
