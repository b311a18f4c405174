/*
 * Copies the push and sharing keys out of a settings document into one immutable value held by a
 * singleton. getKey reads each key through keyText into a fresh set and swaps it in through
 * setCurrent. A reader that holds the pointer from current keeps the set it started with.
 */
#include "core/app/SharingKeys.h"

#include "core/app/AppSettingDocument.h"

#include "base/JsonValue.h"
#include "base/Singleton.h"

#include <utility>

namespace {

// Starts out with an empty set, so current has an object to return even before the first getKey.
struct CurrentSharingKeys {
    std::shared_ptr<const SharingKeys> value = std::make_shared<const SharingKeys>();
};

// A setting as stored; none when the entry is absent or its setting null.
std::optional<std::string> keyText(const std::string& key, const base::Json& json)
{
    const base::Json* entry = appsetting::jsonForkey(key, json);
    const base::Json* value = entry ? base::find(*entry, "setting") : nullptr;
    if (!entry)
        return std::nullopt;
    if (!value || value->is_null())
        return std::nullopt;
    return base::stringValue(*value);
}

} // namespace

std::shared_ptr<const SharingKeys> SharingKeys::current()
{
    return base::Singleton<CurrentSharingKeys>::instance().value;
}

void SharingKeys::setCurrent(SharingKeys keys)
{
    // Only the pointer is replaced; the earlier set lives on until its last holder lets go.
    base::Singleton<CurrentSharingKeys>::instance().value
        = std::make_shared<const SharingKeys>(std::move(keys));
}

void SharingKeys::getKey(const base::Json& json)
{
    // Starting from an empty set means that a key the new document lacks becomes none instead of
    // keeping its earlier text.
    SharingKeys keys;
    keys.push_key = keyText("push_key", json);
    keys.push_secret = keyText("push_secret", json);
    keys.qq_appid = keyText("qq_appid", json);
    keys.qq_appsecret = keyText("qq_appsecret", json);
    keys.weixin_appid = keyText("weixin_appid", json);
    keys.weixin_appsecret = keyText("weixin_appsecret", json);
    keys.weibo_appid = keyText("weibo_appid", json);
    keys.weibo_appsecret = keyText("weibo_appsecret", json);
    keys.weibo_redirecturl = keyText("weibo_redirecturl", json);
    setCurrent(std::move(keys));
}
