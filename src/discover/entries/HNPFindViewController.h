#pragma once

#include "discover/DiscoverActions.h"
#include "discover/entries/HNPFindCellModel.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/feedback/NoNetPlaceHoderView.h"
#include "uikit/refresh/QVRefreshStateHeader.h"
#include "uikit/screens/KRTableViewController.h"
#include "uikit/screens/ScanViewControllerDelegate.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The discover tab: the community's entries, two rows to a section, each opening a screen built into
// the client (the activity list, the square) or an address. Asked afresh on every pull-down; a
// placeholder covers the screen while there is nothing to show.
class HNPFindViewController : public KRTableViewController,
                              public PostManagerViewDelegate,
                              public ScanViewControllerDelegate {
public:
    explicit HNPFindViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped)
        : KRTableViewController(style)
    {
    }

    const std::vector<HNPFindCellModel>& listArray() const { return listArray_; }
    const std::shared_ptr<HNPMsgLeftTopBtn>& msgBtn() const { return msgBtn_; }
    const std::shared_ptr<NoNetPlaceHoderView>& placeHoderView() const { return placeHoderView_; }
    const std::shared_ptr<QVRefreshStateHeader>& header() const { return header_; }
    // The entry a row shows, or null.
    const HNPFindCellModel* entryAt(const ui::IndexPath& indexPath) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    long numberOfSectionsInTableView(ui::TableView& tableView) override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    double heightForFooterInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The entries' request; `handleList` takes its answer.
    void requestList();
    void handleList(const ActionResult<discoveractions::FetchEntries::Data>& result);
    // The entries of a done reply, without those of post trading (ids 5 and 7) when `tradingAuth`;
    // none for a refusal or a failure.
    static std::optional<std::vector<HNPFindCellModel>> entriesFromResult(
        const ActionResult<discoveractions::FetchEntries::Data>& result, bool tradingAuth);

    // The scan-or-create menu.
    // kept-uncalled: no control of the tab opens the menu
    void tagClick();
    // The menu's answer: the scanner when the camera may be used, else the HUD's error; the channel
    // form for the create entry.
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    void scanViewController(ScanScreen& scanner, const std::string& text) override;

private:
    std::shared_ptr<HNPFindViewController> self();
    void setupNav();
    void setUpRefresh();
    void setUpPlaceHoderView();
    void showPlaceholder(bool shown);

    std::vector<HNPFindCellModel> listArray_;
    std::shared_ptr<HNPMsgLeftTopBtn> msgBtn_;
    std::shared_ptr<NoNetPlaceHoderView> placeHoderView_;
    std::shared_ptr<QVRefreshStateHeader> header_;
};
