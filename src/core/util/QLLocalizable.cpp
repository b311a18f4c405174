/*
 * Keeps the string table of the language in force and answers text lookups from it. A start-up or
 * switching call reads the language's folder into an immutable bundle and puts it in one shared
 * slot, which lookups then read. The chosen code is also kept in the user defaults, so the next
 * start finds it. Until one of those calls has succeeded in loading a bundle, lookups give an
 * empty string.
 */
#include "core/util/QLLocalizable.h"

#include "core/util/LocalizedFilled.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/Localized.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"

namespace {

constexpr const char* kUserLanguageKey = "userLanguage";

struct CurrentLanguage {
    std::shared_ptr<const QLLocalizable::LanguageBundle> bundle;
};

// Registers the localizer on each access, so it is in place whichever function touches the slot
// first.
std::shared_ptr<const QLLocalizable::LanguageBundle>& currentBundle()
{
    // The platform's sheets and pickers speak the chosen language too.
    base::setLocalizer(&QLLocalizable::localizedString);
    return base::Singleton<CurrentLanguage>::instance().bundle;
}

// The bundle of a language folder; null when the code names none. The code may come from the
// service's settings, so it only ever names a folder directly under resources/lang.
std::shared_ptr<const QLLocalizable::LanguageBundle> loadBundle(const std::string& code)
{
    // A code that safeFileName would alter is refused before it becomes part of a path.
    if (code.empty() || base::safeFileName(code) != code)
        return nullptr;
    std::string folder = base::Bundle::main().folder() + "/lang/" + code;
    if (!base::isFolder(folder))
        return nullptr;
    // A missing or malformed file leaves the table empty but still yields a bundle, so lookups
    // show the keys and not "". Values that are not strings are skipped.
    std::unordered_map<std::string, std::string> strings;
    if (std::optional<std::string> text = base::readFile(folder + "/Localizable.json")) {
        if (std::optional<base::Json> table = base::parseJson(*text); table && table->is_object()) {
            for (const auto& [key, value] : table->items()) {
                if (value.is_string())
                    strings.emplace(key, value.get<std::string>());
            }
        }
    }
    return std::make_shared<QLLocalizable::LanguageBundle>(code, std::move(strings));
}

void chooseWithDefault(const std::string& fallback)
{
    auto& defaults = base::UserDefaults::standard();
    std::string code = defaults.stringForKey(kUserLanguageKey).value_or(std::string());
    // A stored code wins over the fallback. If the fallback is empty too, no bundle is loaded, and
    // the next start tries its own fallback again.
    if (code.empty()) {
        code = fallback;
        defaults.setString(kUserLanguageKey, code);
        defaults.synchronize();
    }
    currentBundle() = loadBundle(code);
}

} // namespace

QLLocalizable::LanguageBundle::LanguageBundle(
    std::string code, std::unordered_map<std::string, std::string> strings)
    : code_(std::move(code))
    , strings_(std::move(strings))
{
}

std::string QLLocalizable::LanguageBundle::localizedStringForKey(
    std::string_view key, std::string_view value) const
{
    if (auto found = strings_.find(std::string(key)); found != strings_.end())
        return found->second;
    return std::string(value.empty() ? key : value);
}

std::shared_ptr<const QLLocalizable::LanguageBundle> QLLocalizable::bundle()
{
    // Returned by value: a caller's copy keeps its table alive and unchanged after a language
    // switch, which replaces the pointer and not the table.
    return currentBundle();
}

void QLLocalizable::initUserLanguageToChinese()
{
    chooseWithDefault("zh-Hans");
}

void QLLocalizable::initUserLanguage()
{
    std::string preferred;
    // A missing, empty or non-text list leaves the preferred code empty.
    if (std::optional<base::Json> languages = base::UserDefaults::standard().arrayForKey("AppleLanguages");
        languages && !languages->empty() && languages->front().is_string())
        preferred = languages->front().get<std::string>();
    chooseWithDefault(preferred);
}

std::optional<std::string> QLLocalizable::userLanguage()
{
    return base::UserDefaults::standard().stringForKey(kUserLanguageKey);
}

void QLLocalizable::setUserlanguage(const std::string& code)
{
    currentBundle() = loadBundle(code);
    auto& defaults = base::UserDefaults::standard();
    defaults.setString(kUserLanguageKey, code);
    defaults.synchronize();
}

std::string QLLocalizable::localizedString(std::string_view key)
{
    const auto& bundle = currentBundle();
    return bundle ? bundle->localizedStringForKey(key) : std::string();
}

std::string localizedFilled(std::string_view key, std::initializer_list<std::string_view> values)
{
    std::string text = QLLocalizable::localizedString(key);
    size_t at = text.find("%@");
    // Extra values are dropped, and blanks without a value stay as "%@".
    for (std::string_view value : values) {
        if (at == std::string::npos)
            break;
        text.replace(at, 2, value);
        // The search resumes behind the inserted value. With "%@/%@" and the values "3" and "10",
        // the first round gives "3/%@" and searches from 1, finds the blank at 2, and the second
        // gives "3/10".
        at = text.find("%@", at + value.size());
    }
    return text;
}
