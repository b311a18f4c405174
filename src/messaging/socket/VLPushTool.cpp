/*
 * Schedules a local notice that is due at once, and cancels a scheduled one by a key in its user
 * information.
 */
#include "messaging/socket/VLPushTool.h"

#include "base/Clock.h"
#include "base/Dates.h"
#include "base/Singleton.h"
#include "core/util/QLLocalizable.h"
#include "kits/LocalNotifications.h"

namespace {

constexpr const char* kDefaultSound = "UILocalNotificationDefaultSoundName";

} // namespace

VLPushTool& VLPushTool::sharedPush()
{
    return base::Singleton<VLPushTool>::instance();
}

void VLPushTool::registerLocalNotification(const std::string& text)
{
    ui::LocalNotification notification;
    notification.fireDate = base::clock().wallTime();
    notification.timeZone = base::defaultTimeZone();
    notification.repeatInterval = 0;
    // The member reads the notice in their language; its key stays the name it was given.
    notification.alertBody = inMembersLanguage(text);
    notification.applicationIconBadgeNumber = 0;
    notification.soundName = kDefaultSound;
    notification.userInfo = base::Json{{"key", text}};
    auto& notifications = kits::LocalNotifications::shared();
    // The settings are registered ahead of scheduling because iOS presents only the kinds of
    // notice an app has registered for; this is repeated on each call.
    notifications.registerUserNotificationSettings(
        kits::LocalNotifications::Alert | kits::LocalNotifications::Badge | kits::LocalNotifications::Sound);
    notifications.scheduleLocalNotification(notification);
}

void VLPushTool::cancelLocalNotificationWithKey(const std::string& key)
{
    auto& notifications = kits::LocalNotifications::shared();
    for (const ui::LocalNotification& notification : notifications.scheduledLocalNotifications()) {
        // Only an object has named members to look in, so a notice with any other user information
        // is passed over.
        if (!notification.userInfo.is_object())
            continue;
        auto value = notification.userInfo.find(key);
        // A null under the key counts as missing, and the search goes on to the next notice.
        if (value != notification.userInfo.end() && !value->is_null()) {
            notifications.cancelLocalNotification(notification);
            return;
        }
    }
}
