/*
 * Keeps one language code in the user defaults, synchronized on each save, and reads it back as an
 * optional.
 */
#include "core/app/ChosenLanguage.h"

#include "base/UserDefaults.h"

namespace {

constexpr const char* kChosenLanguageKey = "KRChosenLanguage";

} // namespace

namespace chosenlanguage {

void save(const std::string& code)
{
    auto& defaults = base::UserDefaults::standard();
    defaults.setString(kChosenLanguageKey, code);
    defaults.synchronize();
}

std::optional<std::string> stored()
{
    auto code = base::UserDefaults::standard().stringForKey(kChosenLanguageKey);
    // An empty code counts as none stored.
    if (!code || code->empty())
        return std::nullopt;
    return code;
}

} // namespace chosenlanguage
