#pragma once

#include "base/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/View.h"

#include <memory>
#include <optional>

class UpdateSoftwareDelegate {
public:
    virtual ~UpdateSoftwareDelegate() = default;
    virtual void updateSoftwareDidClickedUpdateBtn() = 0;
};

// The older tab bar's version watcher: when the bundle allows updates ("app_isUpdate"), it listens to
// the status poll's version reports (the user-news notification and "updateAppVer"). It only reads
// the versions; nothing is shown for a newer one. Its observers end with it.
class UpdateSoftware : public ui::View, public ui::AlertViewDelegate {
public:
    struct Versions {
        long service = 0;
        long installed = 0;
        bool operator==(const Versions&) const = default;
    };

    std::weak_ptr<UpdateSoftwareDelegate> delegate;

    void start();
    // Reads the notification's "app_ver" and the bundle's `app_ver` as integers.
    void updateAppVer(const base::Notification& notification);
    // Button 0 is the update button.
    void clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;

    bool isObserving() const { return userNews_.isActive() || updateAppVer_.isActive(); }
    // The versions of the last report read, if any.
    const std::optional<Versions>& lastVersions() const { return lastVersions_; }

private:
    base::ObserverToken userNews_;
    base::ObserverToken updateAppVer_;
    std::optional<Versions> lastVersions_;
};
