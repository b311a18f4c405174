#pragma once

#include "channels/tabs/PlateCell.h"
#include "models/channels/ChannelActions.h"
#include "models/channels/Pindao.h"
#include "uikit/controls/RWTableViewCell.h"
#include "uikit/screens/KRTableViewController.h"
#include "uikit/screens/ScanViewControllerDelegate.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The channels tab of the older tab bar: the member's followed channels with today's counts
// (section 0) and two channels drawn from the service's recommendations the member does not follow
// yet (section 1).
class PlateTableViewController : public KRTableViewController,
                                 public RWTableViewCellDelegate,
                                 public ScanViewControllerDelegate {
public:
    static constexpr const char* kRoute = "PlateTableViewController";
    static constexpr const char* kCellIdentifier = "plteCell";
    static constexpr const char* kRecommendCellIdentifier = "recommendCell";
    static constexpr double kRowHeight = 95;
    static constexpr double kUnfollowDelay = 1.0;
    static constexpr long kShownRecommendations = 2;

    explicit PlateTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Section 0 from the local record and the last counts.
    void disposeData();
    // The record from the service by list version, and the counts.
    void requestData();
    // Today's counts of the followed channels; one request at a time.
    void requestNEWS();
    // The counts reply (also what a transport failure leaves: an empty object).
    void handleCountsReply(const ActionResult<base::Json>& result);
    // The rows of the followed channels' items: only those of the channel kind, in stored order.
    static std::vector<PlateRow> rowsOfItems(const base::Json& items);
    // Each row takes the numbers of the counts entry whose "kind_id" matches its item's "id"; the last
    // matching entry wins; rows without one keep what they had.
    static void mergeCounts(std::vector<PlateRow>& rows, const base::Json& counts);
    // Draws the shown recommendations from the cached reply.
    void recommendPindaosData();
    void requestRecommendPindaos();
    void handleRecommendReply(const ActionResult<base::Json>& result);
    // Reloads only while this screen is the top of its navigation.
    void tableViewReload();

    // The follow button of a recommended row (its tag is the row).
    void focus(ui::Button& button);
    void buttonTouchedOnCell(
        RWTableViewCell& cell, const ui::IndexPath& indexPath, long buttonIndex) override;
    // Unfollows when still followed and uploads when that changed the record.
    static void cancelConcernwithPindaoId(const std::string& pindaoId);
    // The community pager: channels of the community, nearby ones and, when allowed, creating one.
    void shequPindao();
    void searchPindao();
    // kept-uncalled: the member search from the pager; no control of the screen opens it
    void searchUser();
    // "换一换".
    void click();
    void scanViewController(ScanScreen& scanner, const std::string& text) override;

    // The random source of the draw; tests seed it.
    void seedRandom(std::uint32_t seed) { random_.seed(seed); }

    const std::vector<PlateRow>& rows() const { return rows_; }
    const base::Json& focusList() const { return focusList_; }
    bool isLoadingNews() const { return isLoadingNews_; }
    const std::vector<std::shared_ptr<Pindao>>& recommendPindaos() const { return recommendPindaos_; }
    const std::vector<std::shared_ptr<Pindao>>& displayPindaos() const { return displayPindaos_; }
    std::shared_ptr<ui::View> attentionView();
    std::shared_ptr<ui::View> changeView();
    std::shared_ptr<ui::Button> changeBtn() const { return changeBtn_.lock(); }
    std::shared_ptr<ui::Label> recommendLabel() const { return recommendLabel_.lock(); }

    long numberOfSectionsInTableView(ui::TableView& tableView) override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void initUI();
    void addLisenter();
    void updateRecommendHeader();

    // The record the rows point into, kept while they do.
    std::shared_ptr<const base::Json> rowsRecord_;
    std::vector<PlateRow> rows_;
    base::Json focusList_;
    bool isLoadingNews_ = false;
    std::vector<std::shared_ptr<Pindao>> recommendPindaos_;
    std::vector<std::shared_ptr<Pindao>> displayPindaos_;
    // How many the last draw started from.
    std::size_t heldRecommendations_ = 0;
    std::shared_ptr<ui::View> attentionView_;
    std::shared_ptr<ui::View> changeView_;
    std::weak_ptr<ui::Button> changeBtn_;
    std::weak_ptr<ui::Label> recommendLabel_;
    std::mt19937 random_;
    base::ObserverToken loginObserver_;
};
