#pragma once

#include "channeladmin/public/afficheModel.h"
#include "models/certification/applyModel.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "kits/RefreshControl.h"
#include "ui/Button.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Pindao;

// The home page of a certification channel: the managers' notices that state its conditions, the
// members' applications with their review state, and the one action that fits the viewer: "申请认证"
// for a member, "发布公告" and the channel's edit button for a manager.
class KRVOpprovePindaoTableVc : public KRTableViewController {
public:
    struct Params {
        std::string kindId;
        std::string channelName;
        // The channel's kind bits, when the opener knows them; the composer gets them.
        long long kStatus = 0;
    };

    explicit KRVOpprovePindaoTableVc(Params params, ui::TableViewStyle style = ui::TableViewStyle::Plain);

    const std::string& kind_id() const { return kindId_; }
    const std::string& channelName() const { return channelName_; }
    long long k_status() const { return kStatus_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void setTitleName();
    // Asks both lists again, as the pull-down header does.
    void beginRefreshing();
    void getUserPm();
    void makeBtnGray();
    void issuanceOrApply();
    // kept-uncalled: the direct way to the composer; the page's button checks the application first
    void creatPost();
    void editPindao(ui::Button& button);

    // Replies, as the network delivers them.
    void handleNoticesReply(const base::Json& reply);
    void handleApplicationsReply(const base::Json& reply);
    void handleListFailure();
    void handlePermissionReply(const ActionResult<KrvUserPm>& result);
    void handleChannelInfoReply(ui::Button& button, const ActionResult<std::shared_ptr<Pindao>>& result);

    const std::vector<afficheModel>& afficheArray() const { return afficheArray_; }
    const std::vector<std::shared_ptr<applyModel>>& opproveArray() const { return opproveArray_; }
    const std::optional<KrvUserPm>& userPm() const { return userPm_; }
    // The viewer applies: the page's permission reply says so, or, before it or when it failed, the
    // stored permission value grants no right.
    bool viewerApplies() const;
    const std::shared_ptr<ui::Button>& opproveBtn() const { return opproveBtn_; }
    // The edit button on the navigation bar now, or null.
    std::shared_ptr<ui::Button> editBtn();
    const std::shared_ptr<kits::RefreshHeader>& header() const { return header_; }

    // Table.
    long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, long) override { return 10; }
    double heightForFooterInSection(ui::TableView&, long section) override { return section == 0 ? 60 : 0; }
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void setuptableView();
    void setNavigation(bool replacing);
    void setUpRefresh();
    void initData(long index);
    void sendList(const std::string& action, long index, bool notices);
    void endHeader();
    // The hint row stands in for the notices: a manager sees it while there are none.
    bool showsHint() const;
    // The member whose applications decide the button; "" for a visitor.
    static std::string viewerId();

    std::string kindId_;
    std::string channelName_;
    long long kStatus_ = 0;
    long page_ = 10;
    std::vector<afficheModel> afficheArray_;
    std::vector<std::shared_ptr<applyModel>> opproveArray_;
    std::optional<KrvUserPm> userPm_;
    std::shared_ptr<ui::Button> opproveBtn_;
    ui::Color opproveColour_;
    std::shared_ptr<kits::RefreshHeader> header_;
};
