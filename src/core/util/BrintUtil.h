#pragma once

#include "base/Json.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class AlertView;
class AlertViewDelegate;
} // namespace ui

// Session accessors over the session store, alerts, and the friendly distance text.
class BrintUtil {
public:
    // The current member id, or the device id before login; "0" when none.
    static std::string getUdidStr();
    // The member's phone or account; "0" when none.
    static std::string getPhoneStr();
    // "0" when none.
    static std::string getSessionIdStr();
    // The credential sent with "udid" to renew the session; "null" when none.
    static std::string getSafeMd5Str();

    // Each: the value is longer than 2 characters, so the default "0" counts as absent.
    static bool isLogined();
    static bool hasUdid();
    static bool hasSessionId();

    // "100m" up to 100 metres, whole hundreds of metres below 1000 ("200m"), else whole kilometres
    // ("1km"). The value may be a number or text.
    static std::string getFriendlyDistance(const base::Json& metres);
    // The file's size in bytes; 0 when it cannot be read.
    static int64_t getFileSize(const std::string& path);

    // Shows an alert with one localised "确定" button and no delegate.
    static std::shared_ptr<ui::AlertView> showMsg(const std::string& message, const std::string& title);
    // A configured alert, not shown yet; `otherButtonTitle` may be empty for none.
    static std::shared_ptr<ui::AlertView> Showtitle(const std::string& title, const std::string& msg,
        const std::string& cancelButtonTitle, const std::string& otherButtonTitles,
        std::weak_ptr<ui::AlertViewDelegate> Delegate, long tag);
};
