#pragma once

#include "channels/home/ChannelHomeRecord.h"
#include "channels/home/ChannelHomeRules.h"
#include "channels/home/HNPCircleHeaderView.h"
#include "models/certification/KRVMineOpproveTagModel.h"
#include "models/posts/Post.h"
#include "posts/public/ReportPost.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/controls/TabPostManagerView.h"
#include "uikit/refresh/PageLoader.h"
#include "uikit/screens/KRTableViewController.h"
#include "web/routes/PostpageRoutes.h"

#include "core/net/ActionRequest.h"

#include "base/Json.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/IndexPath.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PindaoThemeTitleView;

namespace ui {
class LongPressGestureRecognizer;
}

// What the list-style channel homes (the circle home and the public channel page) are made of: the
// channel record with its cache, the header and fans row, the viewer's permission, the pinned posts,
// the ordered and paged post list, the long-press menu of managers with its requests, and the new-post
// and edit entries. Each screen names only what differs: its orders, its title view, its rows, how an
// order pick loads and how a failed page is told.
//
// Sections, while a channel record is shown: 0 the fans row, 1 up to four pinned posts, 2 the posts.
class ChannelHomeViewController : public KRTableViewController,
                                  public PostManagerViewDelegate,
                                  public PostViewControllerDelegate,
                                  public TabPostManagerViewDelegate,
                                  public ui::AlertViewDelegate,
                                  public HNPCircleHeaderViewDelegate,
                                  public ui::GestureRecognizerDelegate,
                                  public ReportPostDelegate {
public:
    static constexpr double kLongPressDuration = 1.0;
    // How long the order button stays disabled after a pick.
    static constexpr double kThemeButtonDelay = 1.0;
    static constexpr double kHeaderHeight = 70;
    enum Section : long { kFansSection = 0, kPinnedSection = 1, kPostSection = 2 };

    // Set by the openers before the screen loads.
    const std::string& kind_id() const { return kindId_; }
    void setKind_id(std::string value) { kindId_ = std::move(value); }
    bool isShowLeftMsgBtn() const { return showLeftMsgBtn_; }
    void setShowLeftMsgBtn(bool value) { showLeftMsgBtn_ = value; }
    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel_; }
    void setBuyMoneyPostChannel(bool value) { buyMoneyPostChannel_ = value; }
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel_; }
    void setBuyGiftPostChannel(bool value) { buyGiftPostChannel_ = value; }

    // The channel record shown; none before any.
    const std::optional<ChannelHomeRecord>& channelRecord() const { return channelRecord_; }
    const std::vector<std::shared_ptr<Post>>& nePostList() const { return nePostList_; }
    const std::vector<std::vector<KRVMineOpproveTagModel>>& opproveArray() const { return opproveArray_; }
    const std::vector<std::shared_ptr<Post>>& postList() const { return postList_; }
    const std::string& themeTitleStr() const { return themeTitleStr_; }
    const std::string& nePostListStr() const { return nePostListStr_; }
    bool isClickedThemeTitle() const { return isClickedThemeTitle_; }
    const std::shared_ptr<HNPCircleHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<ui::Button>& themBtn() const { return themBtn_; }
    const std::shared_ptr<ui::ImageView>& iv() const { return iv_; }
    bool rotation() const { return rotation_; }
    const std::shared_ptr<ReportPost>& report() const { return report_; }
    const std::shared_ptr<ui::BarButtonItem>& itemCreat() const { return itemCreat_; }
    PageLoader* loader() const { return loader_.get(); }
    std::shared_ptr<PindaoThemeTitleView> themeTitleManagerView() const
    {
        return themeTitleManagerView_.lock();
    }
    std::shared_ptr<TabPostManagerView> postMenu() const { return postMenu_.lock(); }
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
    void back();

    // Post lists.
    void requestPostList();
    void clickedThemeTitleBtn();
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    void BgBtnClick() override;
    void imageVAnimationWithFlag(bool up);
    void postViewController(ui::ViewController& page, long index, const Post& post) override;
    void postViewControllerDeleteWithIndex(ui::ViewController& page, long index) override;

    // Moderator menu and its requests.
    void gestureLongPress(ui::GestureRecognizer& recognizer);
    // Builds and shows the menu for the last long press.
    void showTabPostManagerView(const KrvUserPm& pm, bool pinnedRow);
    void tabPostManagerView(TabPostManagerView& view, const std::string& selectedButtonTitle) override;
    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    void setPostTop(const std::shared_ptr<Post>& post);
    void cancelPostTop(const std::shared_ptr<Post>& post);
    void deletePost(const std::string& postId);
    const std::shared_ptr<ui::AlertView>& deleteAlert() const { return deleteAlert_; }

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
    virtual ClassState& shared() const = 0;

    // The three orders, and the key of the one the screen starts on and caches.
    virtual const std::vector<channelhome::Order>& orders() const = 0;
    virtual const char* startingOrderKey() const = 0;
    // Puts the title view into the navigation item, with themBtn_ (the order button) and iv_ (its
    // arrow).
    virtual void buildTitleView() = 0;
    // The circle home: the voice composer for kind 4, the paid flags to the composer, the pinned
    // posts only for a channel id.
    virtual bool isCircleHome() const = 0;
    // An order was picked: the first page of themeTitleStr_ is asked for.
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

    std::shared_ptr<ChannelHomeViewController> self();
    // The new-post control: a 40 x 35 view holding the 32 x 32 button.
    std::shared_ptr<ui::BarButtonItem> makeCreateItem();
    // Turns the loader to the picked order (a first page follows).
    void turnLoaderToOrder();
    // The post of a row of section 1 or 2; null outside the lists.
    std::shared_ptr<Post> postAt(long section, long row) const;
    std::string localizedStartingOrder() const;

    std::shared_ptr<ui::Button> themBtn_;
    std::shared_ptr<ui::ImageView> iv_;
    std::unique_ptr<PageLoader> loader_;
    bool isClickedThemeTitle_ = false;
    std::string themeTitleStr_;

private:
    void setUpRefresh();
    void addLongPress();
    void handlePinnedReply(const ActionResult<base::Json>& result);
    void handlePageReply(const base::Json& reply, bool succeeded);
    void applyPermission(const KrvUserPm* pm);
    void appendPage(const base::Json& item);
    void openPost(const std::shared_ptr<Post>& post, long row, bool pinned);
    // The menu for `pressed`, while it is still in its list (pinned or listed).
    void showMenuFor(const KrvUserPm& pm, const std::shared_ptr<Post>& pressed, bool pinnedRow);
    // Where `post` is now in its list; -1 when it is gone.
    long rowOf(const Post& post, bool pinned) const;
    // Every held copy of the post (pinned and listed) takes the flag `change` gives.
    void changeFlag(const std::string& postId, int32_t (*change)(int32_t));
    void removePost(const std::string& postId);
    void toast(const std::string& text);

    std::string kindId_;
    bool showLeftMsgBtn_ = false;
    bool buyMoneyPostChannel_ = false;
    bool buyGiftPostChannel_ = false;

    std::optional<ChannelHomeRecord> channelRecord_;
    std::shared_ptr<HNPCircleHeaderView> headerView_;
    std::shared_ptr<ui::BarButtonItem> itemCreat_;
    std::vector<std::shared_ptr<Post>> nePostList_;
    std::vector<std::vector<KRVMineOpproveTagModel>> opproveArray_;
    // The list exists once the table asked for it or a page arrived; before, the cache fills it.
    bool nePostListMade_ = false;
    // Rows being filled from the cache carry no certification tags.
    bool fillingFromCache_ = false;
    std::vector<std::shared_ptr<Post>> postList_;
    std::string nePostListStr_;
    bool rotation_ = false;
    // The list that opened the post page, so its reports reach the right rows.
    bool openedFromPinned_ = false;
    std::weak_ptr<PindaoThemeTitleView> themeTitleManagerView_;
    std::weak_ptr<TabPostManagerView> postMenu_;
    // The post the last menu was opened for: its choice acts on that post wherever its row is now.
    struct MenuPost {
        std::shared_ptr<Post> post;
        bool pinned = false;
    };
    std::optional<MenuPost> menuPost_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
    std::shared_ptr<ReportPost> report_;
    // The post a delete waits for: held from the menu's choice, so a later press changes nothing.
    std::shared_ptr<Post> heldForDelete_;
    std::shared_ptr<ui::AlertView> deleteAlert_;
};
