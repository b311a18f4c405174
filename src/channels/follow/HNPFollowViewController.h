#pragma once

#include "account/public/HNPNoLoginView.h"
#include "models/followed/HNPFollowViewCellModel.h"
#include "models/followed/PindaoCacher.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "core/net/ActionRequest.h"
#include "ui/GestureRecognizer.h"
#include "ui/IndexPath.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HNPNoFollowView;

namespace ui {
class LongPressGestureRecognizer;
}

// Page 0 of the channel tab: the channels the member follows, pinned ones first. Shows the local
// record at once and the service's list 3 s after loading and every 30 s while the page lives. A long
// press on a row unfollows, pins or unpins the channel; a tap opens it.
class HNPFollowViewController : public KRTableViewController,
                                public ui::GestureRecognizerDelegate,
                                public PostManagerViewDelegate,
                                public HNPNoLoginViewDelegate {
public:
    static constexpr double kRequestInterval = 30;
    static constexpr double kFirstRequestDelay = 3;
    static constexpr double kRowHeight = 64;
    static constexpr double kLongPressDuration = 1.0;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didMoveToParentViewController(ui::ViewController* parent) override;

    // Rows from the local record; an empty record asks the service instead.
    void loadLoaclData();
    // Asks the service for the member's list; the reply replaces the rows and the record when the
    // record's sync allows it, otherwise the rows stay those of the local record.
    void requestData();
    // The list reply, with the ticket taken when it was asked for.
    void handleFollowList(const PindaoCacher::ListTicket& ticket, const ActionResult<base::Json>& result);

    const std::shared_ptr<HNPNoLoginView>& noLoginView() const { return noLoginView_; }
    const std::shared_ptr<HNPNoFollowView>& noFollowView() const { return noFollowView_; }

    const std::vector<HNPFollowViewCellModel>& modelArrayM() const { return modelArrayM_; }

    // The login-status notification.
    void setupDidLoginVc();
    void clickLoginView() override;

    // Long-press menu.
    void gestureLongPress(ui::GestureRecognizer& recognizer);
    void tagClick();
    void setLongClickGesture() override;
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    bool isClicked() const { return clicked_; }
    const std::optional<ui::IndexPath>& longClickIndexPath() const { return longClickIndexPath_; }
    long currentRow() const { return currentRow_; }
    const std::shared_ptr<ui::LongPressGestureRecognizer>& longPress() const { return longPress_; }

    // Table.
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void setupTableView();
    void addGesture();
    void addNotify();
    // The row of an item, or none when the item makes no row.
    using RowOfItem = std::optional<HNPFollowViewCellModel> (*)(const base::Json& item);
    // The rows of the list's items, pinned first, then newest first.
    void showItems(const base::Json& list, RowOfItem rowOfItem);
    void showRecord();
    // The login view for a visitor; for a member the empty view while the record holds nothing.
    void showPlaceholders();
    // Writes the row again with its pinned flag and sends the record.
    void storePinned(const HNPFollowViewCellModel& row);

    std::vector<HNPFollowViewCellModel> modelArrayM_;
    std::optional<ui::IndexPath> longClickIndexPath_;
    long currentRow_ = 0;
    // The channel the open menu was made for, with the identity whose rows it was on.
    struct MenuChannel {
        std::string uid;
        std::string id;
    };
    std::optional<MenuChannel> menuChannel_;
    bool clicked_ = false;
    // The identity the rows were built for.
    std::string rowsUid_;
    std::shared_ptr<HNPNoLoginView> noLoginView_;
    std::shared_ptr<HNPNoFollowView> noFollowView_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
    base::Timer requestTimer_;
    base::ObserverToken loginObserver_;
};
