#pragma once

#include "base/RunLoop.h"
#include "kits/KitCalls.h"
#include "ui/Application.h"

#include <vector>

namespace kits {

// Notices the application schedules for itself. They fire on the main loop's clock and go to
// ui::Application::deliverLocalNotification.
class LocalNotifications {
public:
    static LocalNotifications& shared();

    // Delivered on the next main-loop turn.
    void presentLocalNotificationNow(const ui::LocalNotification& notification);
    // Delivered at its fire date (at once when that has passed).
    void scheduleLocalNotification(const ui::LocalNotification& notification);
    // The scheduled one with this notification's identifier; none when it has gone.
    void cancelLocalNotification(const ui::LocalNotification& notification);
    void cancelAllLocalNotifications();
    // Scheduled and not yet delivered, in the order scheduled.
    std::vector<ui::LocalNotification> scheduledLocalNotifications() const;

    // What the notices may do, as the application registered it (none until it does).
    enum NotificationType : unsigned { Badge = 1, Sound = 2, Alert = 4 };
    void registerUserNotificationSettings(unsigned types);
    unsigned registeredNotificationTypes() const { return registeredTypes_; }

    std::vector<Call> calls() const { return CallLog::of("LocalNotifications"); }

private:
    struct Pending {
        ui::LocalNotification notification;
        base::Timer timer;
        unsigned long id = 0;
    };
    void deliver(unsigned long id);

    std::vector<Pending> pending_;
    unsigned long nextId_ = 1;
    unsigned registeredTypes_ = 0;
};

} // namespace kits
