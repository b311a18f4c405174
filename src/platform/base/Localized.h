#pragma once

#include <string>
#include <string_view>

// Marks a text the service or a file speaks as it stands (a flag word, a key, a stored value, a
// pattern of the service's wording): it is never shown as such, so it is not translated.
// scripts/check-texts reads these marks.
constexpr const char* wire(const char* text)
{
    return text;
}

namespace base {

using Localizer = std::string (*)(std::string_view key);

// The platform's own texts (sheets, pickers, list footers) in the member's language: the client's
// lookup once it installs one and a language is chosen, else the key itself.
std::string localizedString(std::string_view key);
void setLocalizer(Localizer lookup);

} // namespace base
