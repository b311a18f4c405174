/*
 * Parses the splash setting's text into an image id and an optional page address.
 */
#include "core/app/KRAd.h"

#include "base/JsonValue.h"

std::optional<KRAd> KRAd::adWithSettingText(const std::string& text)
{
    std::optional<base::Json> setting = base::parseJson(text);
    if (!setting || !setting->is_object())
        return std::nullopt;
    KRAd ad;
    ad.imageID = std::to_string(base::longLongValue(*setting, "img_id"));
    // Without this test a missing "url" could not be told from an empty one.
    if (base::has(*setting, "url"))
        ad.urlStr = base::stringValue(*setting, "url");
    return ad;
}
