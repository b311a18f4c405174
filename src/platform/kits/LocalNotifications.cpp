/*
 * Turns notification requests into one-shot timers on the main loop and hands each notice to the
 * application when its timer fires. Every request is recorded in CallLog first. Both ways of
 * posting add an entry to pending_ under a fresh id, and the timer carries just that id, so
 * deliver() looks the entry up again when it fires. Cancelling works by removing entries from the
 * same list.
 */
#include "kits/LocalNotifications.h"

#include "base/Clock.h"
#include "base/Singleton.h"

#include <algorithm>

namespace kits {

namespace {

base::Json describe(const ui::LocalNotification& n)
{
    return base::Json{{"alertBody", n.alertBody}, {"userInfo", n.userInfo}, {"fireDate", n.fireDate},
        {"soundName", n.soundName}, {"applicationIconBadgeNumber", n.applicationIconBadgeNumber},
        {"repeatInterval", n.repeatInterval}, {"timeZone", n.timeZone}};
}

} // namespace

LocalNotifications& LocalNotifications::shared()
{
    return base::Singleton<LocalNotifications>::instance();
}

void LocalNotifications::presentLocalNotificationNow(const ui::LocalNotification& notification)
{
    // The notice text is the member's message: its length only.
    CallLog::record(
        {"LocalNotifications", "presentLocalNotificationNow", base::Json::array({describe(notification)})},
        "presentLocalNotificationNow (" + std::to_string(notification.alertBody.size()) + " bytes)");
    // The id is taken before the timer is made because the timer's callback captures it. Ids start
    // at 1 and count up, so the default id of 0 matches no early entry.
    unsigned long id = nextId_++;
    pending_.push_back(
        {notification, base::RunLoop::main().schedule(0, false, [this, id] { deliver(id); }), id});
}

void LocalNotifications::scheduleLocalNotification(const ui::LocalNotification& notification)
{
    // A fire date of zero or less means no date, so the delay is 0. A date already past gives a
    // negative delay: a fire date of 100 at wall time 130 gives -30, which the std::max calls
    // below raise to 0.
    double delay = notification.fireDate > 0 ? notification.fireDate - base::clock().wallTime() : 0;
    CallLog::record(
        {"LocalNotifications", "scheduleLocalNotification", base::Json::array({describe(notification)})},
        "scheduleLocalNotification in " + std::to_string(std::max(0.0, delay)) + " s");
    unsigned long id = nextId_++;
    // The caller's notification is const, so the identifier goes on a copy. A caller who wants to
    // cancel needs that copy, for instance from scheduledLocalNotifications().
    ui::LocalNotification scheduled = notification;
    scheduled.identifier = id;
    pending_.push_back({std::move(scheduled),
        base::RunLoop::main().schedule(std::max(0.0, delay), false, [this, id] { deliver(id); }), id});
}

void LocalNotifications::cancelLocalNotification(const ui::LocalNotification& notification)
{
    CallLog::record(
        {"LocalNotifications", "cancelLocalNotification", base::Json::array({notification.identifier})},
        "cancelLocalNotification " + std::to_string(notification.identifier));
    // An identifier that matches no entry removes nothing; the call is recorded all the same.
    std::erase_if(pending_, [&](const Pending& p) { return p.id == notification.identifier; });
}

void LocalNotifications::registerUserNotificationSettings(unsigned types)
{
    CallLog::record({"LocalNotifications", "registerUserNotificationSettings", base::Json::array({types})},
        "registerUserNotificationSettings " + std::to_string(types));
    registeredTypes_ = types;
}

void LocalNotifications::cancelAllLocalNotifications()
{
    // Recorded before the list is cleared, so that the console text can give the number of notices
    // dropped.
    CallLog::record({"LocalNotifications", "cancelAllLocalNotifications", base::Json::array()},
        "cancelAllLocalNotifications (" + std::to_string(pending_.size()) + " pending)");
    pending_.clear();
}

std::vector<ui::LocalNotification> LocalNotifications::scheduledLocalNotifications() const
{
    std::vector<ui::LocalNotification> list;
    for (const auto& p : pending_)
        list.push_back(p.notification);
    return list;
}

void LocalNotifications::deliver(unsigned long id)
{
    auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
    // A notice cancelled in the meantime has no entry left, so there is nothing to deliver.
    if (it == pending_.end())
        return;
    // A copy is needed because the erase below would destroy the entry that `it` points to.
    ui::LocalNotification notification = it->notification;
    // The next firing is counted from this delivery, not from the original fire date, and keeps
    // the same id, so the notice can still be cancelled by the same identifier.
    if (notification.repeatInterval > 0) {
        // Stays scheduled for its next firing.
        it->timer
            = base::RunLoop::main().schedule(notification.repeatInterval, false, [this, id] { deliver(id); });
    } else {
        // Erasing drops the timer that is running this very call: it was one-shot and is spent.
        pending_.erase(it);
    }
    // Comes last because the application's handler may schedule or cancel notices and so change
    // pending_; neither `it` nor the list is used after this point.
    ui::Application::shared().deliverLocalNotification(notification);
}

} // namespace kits
