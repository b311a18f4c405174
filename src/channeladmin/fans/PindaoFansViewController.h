#pragma once

#include "channeladmin/public/PindaoFansCell.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/feedback/MutePrompt.h"
#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "ui/AlertView.h"
#include "ui/GestureRecognizer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KRWebProgressView;

// Removes manager `uid` from channel `kindId`; a refusal carries the service's reason.
struct RemoveChannelManager {
    using Data = ActionNone;
    std::string uid;
    std::string kindId;
    ActionCall call() const;
};

// A channel's managers and fans: the managers come with the first page, the fans ten a page, each
// pull of the footer appending the next. Staff add a manager through the member search, remove one
// with a long press, and mute a fan for a chosen time; a tap opens the member's personal page.
class PindaoFansViewController : public KRTableViewController,
                                 public ui::GestureRecognizerDelegate,
                                 public ui::AlertViewDelegate,
                                 public PagedRows<PindaoFanRecord> {
public:
    static constexpr const char* kIdentifier = "PindaoFansViewController";
    static constexpr const char* kPageLength = "10";
    static constexpr double kPressSeconds = 1;

    explicit PindaoFansViewController(
        std::string kindId, ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~PindaoFansViewController() override;

    const std::string& kind_id() const { return kindId_; }

    void viewDidLoad() override;

    const std::vector<PindaoFanRecord>& mList() const { return mList_; }
    const std::vector<PindaoFanRecord>& fansList() const { return dataList(); }
    // The viewer's authority in the channel: 0 creator, 1 super manager, 2 manager, -1 none.
    int pm() const { return pm_; }
    // The rule of the managers' add caption, and of what the add action and removal may do.
    bool mayStaff() const { return pm_ == 0 || pm_ == 1; }

    // Back to the page just loaded (fuzzing): no managers, fans or authority, the request on its way
    // dropped, and the page's own first page asked (without sending it), whose answer brings the managers.
    void restartForTesting();
    void addManagerAction();

    // Table.
    long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // Tall enough for the row's avatar and its two lines.
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override
    {
        return PindaoFansCell::kHeight;
    }
    double heightForHeaderInSection(ui::TableView&, long) override { return 41; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Long press on a row: a manager row (not the first) asks about removal, a fan row about a mute.
    void myHandleTableviewCellLongPressed(ui::GestureRecognizer& recognizer);
    void pressRow(const ui::IndexPath& indexPath);
    void clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;
    void handleRemovalReply(const ActionResult<ActionNone>& result);
    void handlePermissionReply(const ActionResult<KrvUserPm>& result);

    // The mute dialog.
    void showDialog(const std::string& name);
    void clickOk();
    void handleMuteReply(const ActionResult<std::string>& result);
    const std::shared_ptr<MuteDialog>& dialog() const { return mute_.dialog(); }
    const std::shared_ptr<ui::AlertView>& removalAlert() const { return removalAlert_; }
    // The fan a long press picked: the one a mute goes to.
    const std::optional<PindaoFanRecord>& prohibitRecord() const { return prohibitRecord_; }
    const std::shared_ptr<KRWebProgressView>& progressView() const { return progressView_; }

private:
    Paging paging() override;
    base::Json pageParameters(long begin);
    void takeReply(const base::Json& reply, bool succeeded);
    void dialogShow();
    void dialogDismiss();

    std::string kindId_;
    std::vector<PindaoFanRecord> mList_;
    int pm_ = -1;
    // The page on its way asks from no fans (its reply brings the managers), and whether the footer
    // asked for it.
    bool asksManagers_ = false;
    bool footerAsked_ = false;
    bool firstLoadSent_ = false;
    std::optional<PindaoFanRecord> theData_;
    std::shared_ptr<ui::AlertView> removalAlert_;
    std::optional<PindaoFanRecord> prohibitRecord_;
    MutePrompt mute_;
    std::shared_ptr<ui::GestureRecognizer> longPress_;
    std::shared_ptr<KRWebProgressView> progressView_;
};
