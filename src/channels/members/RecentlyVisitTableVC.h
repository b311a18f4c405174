#pragma once

#include "channels/members/RecentVisitor.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/feedback/MutePrompt.h"
#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CustomWindow;

// The members who recently visited a post or a channel, or who bought a paid post: 15 a page, each
// pull of the footer appending the next. A tap opens the member's personal page; a long press lets a
// manager mute that member in the channel for a chosen time.
class RecentlyVisitTableVC : public KRTableViewController,
                             public ui::GestureRecognizerDelegate,
                             public PagedRows<RecentVisitor> {
public:
    static constexpr const char* kPageLength = "15";

    static constexpr double kPressSeconds = 1;

    // The post's visitors or buyers, or else the channel's visitors.
    struct Params {
        std::string postId;
        std::string pindaoId;
        long type = 0; // 0 visitors, 1 buyers of a paid post
    };

    explicit RecentlyVisitTableVC(Params params);
    ~RecentlyVisitTableVC() override;

    const std::string& pindao_id() const { return params_.pindaoId; }

    void viewDidLoad() override;
    // Asks for the next page.
    void requestUsers();
    // A page's reply as the network would deliver it; one without "ret" (a transport failure)
    // changes nothing.
    void handleUsersReplyForTesting(const base::Json& reply);
    // The action of the list the screen shows.
    std::string action() const;
    void intoUserPage(const std::string& uid);

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The mute flow: a press on a row asks for the viewer's permission; a manager gets the dialog.
    void handleTableviewCellLongPressed(ui::GestureRecognizer& recognizer);
    // The permission reply for the record pressed last on this screen.
    void handlePermissionReply(const ActionResult<KrvUserPm>& result);
    void showDialog(const std::string& name);
    // Minutes of the chosen duration; one day when none is chosen.
    int64_t getMinuteBySelectTag() const;
    void clickOk();
    void handleMuteReply(const ActionResult<std::string>& result);

    // The visitor a long press picked on this screen: the one a mute goes to.
    const std::optional<RecentVisitor>& pressedRecord() const { return pressedRecord_; }
    // The dialog's window while it is shown, else null; its controls while it is shown.
    std::shared_ptr<CustomWindow> dialogWindowForTesting() const;
    std::shared_ptr<ui::Button> durationButtonForTesting(size_t index) const;
    std::shared_ptr<ui::Button> okButtonForTesting() const;
    std::shared_ptr<ui::Button> closeButtonForTesting() const;

private:
    // Asked when the view loads: the action depends on what the opener gave.
    Paging paging() override;
    void requestPermission();
    base::Json pageParameters(long begin) const;

    Params params_;
    std::shared_ptr<ui::GestureRecognizer> longPress_;
    // Kept from the press itself, so a press on another list while the permission reply is on its
    // way cannot change whom this screen mutes.
    std::optional<RecentVisitor> pressedRecord_;
    MutePrompt mute_;
};
