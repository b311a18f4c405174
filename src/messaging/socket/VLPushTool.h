#pragma once

#include <string>

// Local notices of the device: an alert with the default sound for a text, shown by the system.
class VLPushTool {
public:
    // kept-uncalled: the tool's one instance, which holds nothing; its operations are static
    static VLPushTool& sharedPush();

    // A notice of `text` (shown looked up in the member's language) now, in the device's time zone, with
    // badge 0, the default sound and
    // {"key": text}. It fires once: a notice that repeated every second would never stop, as
    // nothing cancels it.
    static void registerLocalNotification(const std::string& text);
    // Cancels the first scheduled notice whose user information has a value for `key`.
    // kept-uncalled: the cancel of a notice by key; every notice fires once and none is cancelled
    static void cancelLocalNotificationWithKey(const std::string& key);
};
