#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// The splash advertisement, from the "app_start_ad" setting.
struct KRAd {
    // Decimal text of the picture's image id; "0" when there is none (then no splash is shown).
    std::string imageID = "0";
    // The page a tap opens; none when the setting has no "url".
    std::optional<std::string> urlStr;

    // The text {"img_id": ..., "url": ...}; nullopt unless it is a JSON object.
    static std::optional<KRAd> adWithSettingText(const std::string& text);
};
