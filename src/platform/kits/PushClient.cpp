/*
 * Keeps the push settings a client hands over (types, device token, badge) and writes its calls to
 * CallLog. Registration and delivery are passed on to ui::Application. Payloads can also come from
 * a JSON file: readPayloadFile checks and parses it, then deliverFromFile hands it to the running
 * application, while launchOptionsFromFile puts it into launch options under the key that
 * setupWithOption looks for.
 */
#include "kits/PushClient.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Log.h"
#include "base/Singleton.h"
#include "ui/Application.h"

#include <cstddef>

namespace kits {

namespace {

// A push payload is at most a few kilobytes; anything much larger is not one.
constexpr std::size_t kMaxPayloadFile = 1 << 20;

void record(const char* name, base::Json arguments, const std::string& consoleText)
{
    // The console line is the name plus the text, if any: setBadge(3) gives "setBadge 3",
    // resetBadge just its name.
    CallLog::record({"PushClient", name, std::move(arguments)},
        consoleText.empty() ? std::string(name) : std::string(name) + " " + consoleText);
}

} // namespace

PushClient& PushClient::shared()
{
    return base::Singleton<PushClient>::instance();
}

void PushClient::registerForRemoteNotificationTypes(int types, const base::Json& categories)
{
    types_ = types;
    record(
        "registerForRemoteNotificationTypes", base::Json::array({types, categories}), std::to_string(types));
    ui::Application::shared().registerForRemoteNotifications();
}

void PushClient::setupWithOption(const base::Json& launchOptions)
{
    // Options that are not an object, such as null, count as having no payload.
    bool withPayload
        = launchOptions.is_object() && launchOptions.contains(ui::kLaunchOptionsRemoteNotificationKey);
    record("setupWithOption", base::Json::array({launchOptions}),
        withPayload ? "with a launch payload" : "without a launch payload");
}

void PushClient::registerDeviceToken(const std::string& deviceToken)
{
    deviceToken_ = deviceToken;
    // The token identifies the device to the push service: its length only.
    record("registerDeviceToken", base::Json::array({ui::dataDescription(deviceToken)}),
        std::to_string(deviceToken.size()) + " bytes");
}

void PushClient::handleRemoteNotification(const base::Json& userInfo)
{
    // A payload without an action is still recorded, with an empty one.
    const std::string action = base::stringOr(userInfo, "action", "");
    record("handleRemoteNotification", base::Json::array({userInfo}), "action \"" + action + "\"");
}

void PushClient::setBadge(int value)
{
    badge_ = value;
    record("setBadge", base::Json::array({value}), std::to_string(value));
}

void PushClient::resetBadge()
{
    badge_ = 0;
    record("resetBadge", base::Json::array(), "");
}

std::optional<base::Json> PushClient::readPayloadFile(const std::string& path)
{
    // A folder is treated like a file without a size, so both are refused before any reading.
    auto size = base::isFolder(path) ? std::nullopt : base::fileSize(path);
    if (!size || *size > kMaxPayloadFile) {
        base::log(base::LogLevel::Warning, "push: cannot read the payload file ", path);
        return std::nullopt;
    }
    std::string text;
    bool tooLarge = false;
    bool read = base::readFileChunks(path, 64 * 1024, [&](std::string_view chunk) {
        // Checked again while reading, as the file may have grown since its size was taken.
        // Exactly 1048576 bytes still pass. tooLarge is kept apart from read, so the payload is
        // refused whatever a stopped read returns.
        if (text.size() + chunk.size() > kMaxPayloadFile) {
            tooLarge = true;
            return false;
        }
        text.append(chunk);
        return true;
    });
    std::optional<base::Json> payload;
    if (read && !tooLarge)
        payload = base::parseJson(text);
    // Valid JSON is not enough: an array such as [1] parses but is refused.
    if (!payload || !payload->is_object()) {
        base::log(base::LogLevel::Warning, "push: the payload file is not a JSON object: ", path);
        return std::nullopt;
    }
    return payload;
}

bool PushClient::deliverFromFile(const std::string& path)
{
    auto payload = readPayloadFile(path);
    // Recorded before delivery, so the log shows this call ahead of whatever the delivery sets
    // off; an unreadable file is recorded too.
    record("deliverFromFile", base::Json::array({path}), payload ? path : path + " (unreadable)");
    if (!payload)
        return false;
    ui::Application::shared().deliverRemoteNotification(*payload);
    return true;
}

std::optional<base::Json> PushClient::launchOptionsFromFile(const std::string& path, base::Json launchOptions)
{
    auto payload = readPayloadFile(path);
    if (!payload)
        return std::nullopt;
    // Anything but an object is replaced by an empty one so the key can be set. Other entries are
    // kept, and a payload already under the key is overwritten.
    if (!launchOptions.is_object())
        launchOptions = base::Json::object();
    launchOptions[ui::kLaunchOptionsRemoteNotificationKey] = std::move(*payload);
    return launchOptions;
}

} // namespace kits
