#pragma once

#include "base/Json.h"

#include <memory>
#include <optional>
#include <string>

// The push and sharing keys of the settings document, copied on every read of it; none when absent.
// Swapped whole, like the settings. Main thread only.
struct SharingKeys {
    std::optional<std::string> push_key, push_secret, qq_appid, qq_appsecret, weixin_appid, weixin_appsecret,
        weibo_appid, weibo_appsecret, weibo_redirecturl;

    // The keys of the last document read; all none before.
    static std::shared_ptr<const SharingKeys> current();
    static void setCurrent(SharingKeys keys);
    // Takes the keys of a document.
    static void getKey(const base::Json& json);
};
