/*
 * Keeps the service and installed version numbers from the latest report, and passes a tap on the
 * update button to the delegate.
 */
#include "shell/UpdateSoftware.h"

#include "core/app/NotifyNames.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"

void UpdateSoftware::start()
{
    if (!base::boolValue(base::Bundle::main().infoValue("app_isUpdate")))
        return;
    // Held weakly so that observing doesn't keep the watcher alive. The watcher must already be
    // owned by a shared_ptr here, or the lock fails and reports are dropped.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    auto observe = [this, weak](const base::Notification& notification) {
        if (weak.lock())
            updateAppVer(notification);
    };
    auto& centre = base::NotificationCenter::defaultCenter();
    userNews_ = centre.addObserver(NotifyNames::kUserNews, observe);
    updateAppVer_ = centre.addObserver(NotifyNames::kUpdateAppVer, observe);
}

void UpdateSoftware::updateAppVer(const base::Notification& notification)
{
    lastVersions_ = Versions{base::intValue(notification.userInfo, "app_ver"),
        base::intValue(base::Bundle::main().infoValue("app_ver"))};
}

void UpdateSoftware::clickedButtonAtIndex(ui::AlertView&, long buttonIndex)
{
    if (buttonIndex != 0)
        return;
    // A delegate that is already gone makes the tap do nothing.
    if (auto target = delegate.lock())
        target->updateSoftwareDidClickedUpdateBtn();
}
