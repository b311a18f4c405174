#pragma once

#include "channels/home/ChannelHomeRecord.h"
#include "channels/home/ChannelHomeRules.h"
#include "channels/home/ChannelOrderMenu.h"
#include "channels/home/ChannelPostLists.h"
#include "channels/home/ChannelPostMenu.h"
#include "channels/home/HNPCircleHeaderView.h"
#include "models/posts/Post.h"
#include "uikit/screens/KRTableViewController.h"
#include "web/routes/ChannelsRoutes.h"

#include "base/Json.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/IndexPath.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the list-style channel homes (the circle home and the public channel page) are made of: the
// channel record with its cache, the header and fans row, the viewer's permission, and the table of
// its parts: the order menu (ChannelOrderMenu), the pinned and paged posts (ChannelPostLists) and the
// long-press menu of managers with its requests (ChannelPostMenu). Each screen names only what
// differs: its orders, its title view, its rows, how an order pick loads and how a failed page is told.
// The opener's values come with the route.
//
// Sections, while a channel record is shown: 0 the fans row, 1 up to four pinned posts, 2 the posts.
class ChannelHomeViewController : public KRTableViewController, public HNPCircleHeaderViewDelegate {
public:
    static constexpr double kLongPressDuration = 1.0;
    // How long the order button stays disabled after a pick.
    static constexpr double kThemeButtonDelay = 1.0;
    static constexpr double kHeaderHeight = 70;
    enum Section : long { kFansSection = 0, kPinnedSection = 1, kPostSection = 2 };

    // The circle passes the paid-reading kinds its composer offers.
    explicit ChannelHomeViewController(channels::CircleHomeParams params);

    const std::string& kind_id() const { return params_.home.kindId; }
    bool isShowLeftMsgBtn() const { return params_.home.showLeftMsgBtn; }
    bool isBuyMoneyPostChannel() const { return params_.buyMoneyPost; }
    bool isBuyGiftPostChannel() const { return params_.buyGiftPost; }

    // The parts.
    ChannelOrderMenu& orderMenu() { return orderMenu_; }
    const ChannelOrderMenu& orderMenu() const { return orderMenu_; }
    ChannelPostLists& lists() { return lists_; }
    const ChannelPostLists& lists() const { return lists_; }
    ChannelPostMenu& longPressMenu() { return postMenu_; }

    // The channel record shown; none before any.
    const std::optional<ChannelHomeRecord>& channelRecord() const { return channelRecord_; }
    const std::shared_ptr<HNPCircleHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<ui::BarButtonItem>& itemCreat() const { return itemCreat_; }
    // The row of the last long press of this screen class.
    const std::optional<ui::IndexPath>& lastLongPress() const { return shared().lastLongPress; }
    // The viewer's permission this screen class holds for the member signed in now; null for none.
    const KrvUserPm* userPm() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The channel record: the cached one, the network's, and what shows it.
    std::string pindaoHomeUrlCacherStr() const;
    void getCacheData();
    void request();
    void showData(const base::Json& record);
    // The viewer's permission; sets the edit button (and the screen's create control).
    void getUserPm();

    // Entries.
    void editBtnClick() override;
    void clickedCreatePostBtn();

    // Table.
    long numberOfSectionsInTableView(ui::TableView& tableView) override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    double heightForFooterInSection(ui::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // What every instance of one screen class shares for the whole process.
    struct ClassState {
        channelhome::PermissionSlot permission;
        std::optional<ui::IndexPath> lastLongPress;
    };

protected:
    // What the parts ask of the screen.
    virtual ClassState& shared() const = 0;
    // The three orders, and the key of the one the screen starts on and caches.
    virtual const std::vector<channelhome::Order>& orders() const = 0;
    virtual const char* startingOrderKey() const = 0;
    std::string localizedStartingOrder() const;
    // The circle home: the voice composer for kind 4, the paid flags to the composer, the pinned
    // posts only for a channel id.
    virtual bool isCircleHome() const = 0;
    // The order button and its arrow, as the screen's title view holds them.
    struct TitleControls {
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::ImageView> arrow;
    };
    // Puts the title view into the navigation item; `title` is the starting order's.
    virtual TitleControls buildTitleView(const std::string& title) = 0;
    // An order was picked: the first page of the order menu's title is asked for.
    virtual void loadPickedOrder() = 0;
    // The list has its first page of a picked order on screen.
    virtual void scrollAfterOrderPick() = 0;
    // A page arrived (`succeeded`) or failed.
    virtual void pageReplied(const base::Json& reply, bool succeeded) = 0;

    // A permission reply for the member signed in now arrived, or none is held for them (null).
    virtual void permissionChanged(const KrvUserPm* pm);

    virtual void registerCells(ui::TableView& tableView) = 0;
    virtual std::shared_ptr<ui::TableViewCell> fansCell(ui::TableView& tableView) = 0;
    virtual double fansRowHeight() const = 0;
    virtual double pinnedRowHeight() const = 0;
    virtual std::shared_ptr<ui::TableViewCell> postCell(ui::TableView& tableView, long row) = 0;
    virtual double postRowHeight(const Post& post) const = 0;

    // The new-post control: a 40 x 35 view holding the 32 x 32 button.
    std::shared_ptr<ui::BarButtonItem> makeCreateItem();

private:
    // The parts are the screen's own: they call its hooks and write its class state.
    friend class ChannelOrderMenu;
    friend class ChannelPostLists;
    friend class ChannelPostMenu;

    void applyPermission(const KrvUserPm* pm);

    const channels::CircleHomeParams params_;
    ChannelOrderMenu orderMenu_{*this};
    ChannelPostLists lists_{*this};
    ChannelPostMenu postMenu_{*this};
    std::optional<ChannelHomeRecord> channelRecord_;
    std::shared_ptr<HNPCircleHeaderView> headerView_;
    std::shared_ptr<ui::BarButtonItem> itemCreat_;
};
