#pragma once

#include "base/Json.h"
#include "kits/KitCalls.h"

#include <optional>
#include <string>
#include <vector>

namespace kits {

// The push-notification client. Locally it records each call, keeps the badge it was told, and
// hands payloads from files to the application as the push service would.
class PushClient {
public:
    // Notification types, combined as a mask (badge | sound | alert = 7).
    enum Type { TypeNone = 0, TypeBadge = 1, TypeSound = 2, TypeAlert = 4 };

    static PushClient& shared();

    // Also asks the application for a device token (the delegate gets it on the next main-loop turn).
    void registerForRemoteNotificationTypes(int types, const base::Json& categories = base::Json());
    void setupWithOption(const base::Json& launchOptions);
    // The raw token bytes, as the application delegate received them.
    void registerDeviceToken(const std::string& deviceToken);
    void handleRemoteNotification(const base::Json& userInfo);
    void setBadge(int value);
    void resetBadge();

    int registeredTypes() const { return types_; }
    const std::string& deviceToken() const { return deviceToken_; }
    int badge() const { return badge_; }
    std::vector<Call> calls() const { return CallLog::of("PushClient"); }

    // A payload file: a JSON object. nullopt (with a console line) when the file is missing, too
    // large or not a JSON object.
    static std::optional<base::Json> readPayloadFile(const std::string& path);
    // Hands the payload in `path` to the running application (ui::Application::deliverRemoteNotification).
    // False when the file cannot be read; nothing is delivered then.
    bool deliverFromFile(const std::string& path);
    // For a launch started by a payload: `launchOptions` with the payload under
    // ui::kLaunchOptionsRemoteNotificationKey; nullopt when the file cannot be read.
    static std::optional<base::Json> launchOptionsFromFile(
        const std::string& path, base::Json launchOptions = base::Json::object());

private:
    int types_ = TypeNone;
    std::string deviceToken_;
    int badge_ = 0;
};

} // namespace kits
