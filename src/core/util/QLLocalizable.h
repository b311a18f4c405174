#pragma once

#include "base/Localized.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The language every user-visible text is shown in. Texts are written in Chinese in the code and
// looked up, with that wording as the key, in the table of the language in force:
// resources/lang/<code>/Localizable.json, a JSON object keyed by the Chinese wording.
class QLLocalizable {
public:
    // One language folder's string table.
    class LanguageBundle {
    public:
        LanguageBundle(std::string code, std::unordered_map<std::string, std::string> strings);
        const std::string& code() const { return code_; }
        // The translation of `key`; `value` when the table lacks it and `value` is not empty, else the
        // key itself.
        std::string localizedStringForKey(std::string_view key, std::string_view value = {}) const;

    private:
        std::string code_;
        std::unordered_map<std::string, std::string> strings_;
    };

    // The current language bundle; null until a language is chosen, or when the chosen code has no
    // folder.
    static std::shared_ptr<const LanguageBundle> bundle();
    // The start-up choice: "userLanguage" becomes "zh-Hans" when it is empty, then its bundle is loaded.
    static void initUserLanguageToChinese();
    // The same with the system's first preferred language ("AppleLanguages") as the default.
    // kept-uncalled: the start-up choice by the system's languages; the client starts in Chinese
    static void initUserLanguage();
    // The stored code, if any.
    static std::optional<std::string> userLanguage();
    // Switches at run time and stores the code; texts already shown keep their language.
    static void setUserlanguage(const std::string& code);

    // The lookup every caller makes: the key's text in the current bundle, the key itself when the
    // table lacks it, "" when there is no bundle.
    static std::string localizedString(std::string_view key);
};

// The current language's text for `key` (QLLocalizable::localizedString).
inline std::string localized(std::string_view key)
{
    return QLLocalizable::localizedString(key);
}

// A text the service or the code names something by ("余额", a notice's name), in the member's language
// where the tables hold it, else as it stands (also before a language is chosen).
inline std::string inMembersLanguage(const std::string& text)
{
    std::string shown = QLLocalizable::localizedString(text);
    return shown.empty() ? text : shown;
}

// Marks a text that is looked up later, not where it stands (a table's entry, a variable's choices): it
// is the key itself. scripts/check-texts reads these marks.
constexpr const char* textKey(const char* key)
{
    return key;
}
