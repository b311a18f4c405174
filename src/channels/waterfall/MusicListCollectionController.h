#pragma once

#include "channels/home/ChannelHomeRules.h"
#include "channels/waterfall/LNVCollectionViewWaterfallHeader.h"
#include "channels/waterfall/PinnedPost.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/refresh/PageLoader.h"
#include "web/routes/PostpageRoutes.h"

#include "audio/public/MusicplayMineView.h"

#include "base/Json.h"
#include "kits/ProgressHUD.h"
#include "kits/RefreshControl.h"
#include "ui/Button.h"
#include "ui/CollectionViewController.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/ImageView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Post;
class PindaoThemeTitleView;

// The home of a music (FM) channel: the channel header, a grid of music tiles that is also the play
// list of the app's one music player, the order menu in the title, the mini player at the foot and
// the voice-post button. The list itself lives in the process's MusicManager and outlives the page.
class MusicListCollectionController : public ui::CollectionViewController,
                                      public ui::CollectionViewDelegateFlowLayout,
                                      public LNVCollectionViewWaterfallHeaderDelegate,
                                      public PostManagerViewDelegate,
                                      public PostViewControllerDelegate,
                                      public MusicPlayMinViewDelegate {
public:
    static constexpr const char* kHeaderIdentifier = "HeaderViewReuseIdentifier";
    static constexpr double kTileHeight = 145;
    static constexpr double kMiniPlayerHeight = 50;
    // Where an order change scrolls back to.
    static constexpr double kTopOffset = -64;

    explicit MusicListCollectionController(std::string kindId);

    const std::string& kind_id() const { return kindId_; }
    bool isShowLeftMsgBtn() const { return showLeftMsgBtn_; }
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel_; }
    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel_; }

    // The member permission of the last successful request of any music home, with its identity.
    static channelhome::PermissionSlot& permissionSlot();

    // A tile: two columns of 138 on a 320-point screen, three of 108 on any other.
    static gfx::Size tileSize(double screenWidth);
    // The header: 112 points and 30 per pinned post.
    static double headerHeight(std::size_t pinnedPosts);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void request();
    void requestPostList();
    void getUserPm();
    void showData(const base::Json& record);
    void clickedThemeTitleBtn();
    void clickedCreatePostBtn();

    // Collection view.
    long numberOfItemsInSection(ui::CollectionView&, long) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    gfx::Size sizeForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    gfx::Size referenceSizeForHeaderInSection(ui::CollectionView&, long) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // Header, order menu and mini player.
    std::shared_ptr<ui::ViewController> headerHost() override { return sharedController(); }
    void editBtnClick() override;
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    void BgBtnClick() override;
    void JumpToTheCurrentPageMusicPlay() override;

    // Tests read the state.
    const std::shared_ptr<LNVCollectionViewWaterfallHeader>& headerView() const { return headerView_; }
    const std::shared_ptr<ui::Button>& themBtn() const { return themBtn_; }
    const std::shared_ptr<ui::ImageView>& iv() const { return iv_; }
    const std::string& themeTitleStr() const { return themeTitleStr_; }
    bool isClickedThemeTitle() const { return isClickedThemeTitle_; }
    bool isPullDownRefreshing() const { return loader_ && loader_->isPullDownRefreshing(); }
    // The entries held after the last page's reply.
    int32_t beginCount() const { return beginCount_; }
    const std::vector<std::shared_ptr<Post>>& topArray() const { return topArray_; }
    std::shared_ptr<MusicplayMineView> musicMinView() const { return musicMinView_.lock(); }
    const std::shared_ptr<kits::ProgressHUD>& hud() const { return hud_; }
    const base::Json& pindaoInfo() const { return pindaoInfo_; }
    int32_t current() const { return current_; }
    std::shared_ptr<kits::RefreshHeader> refreshHeader() const
    {
        return loader_ ? loader_->header() : nullptr;
    }
    std::shared_ptr<kits::RefreshFooter> refreshFooter() const
    {
        return loader_ ? loader_->footer() : nullptr;
    }

private:
    std::shared_ptr<MusicListCollectionController> self();
    void initSubViews();
    void setUpRightBt();
    void setUpRefresh();
    void setUpMusicControls();
    void placeMusicControls();
    void getCacheData();
    void imageVAnimationWithFlag(bool up);
    void pageArrived(const base::Json& reply, bool succeeded);
    // A text HUD over the screen for 5 s.
    void showTextOnly(const std::string& text);

    std::string kindId_;
    bool showLeftMsgBtn_ = false;
    bool buyGiftPostChannel_ = false;
    bool buyMoneyPostChannel_ = false;

    std::shared_ptr<LNVCollectionViewWaterfallHeader> headerView_;
    std::shared_ptr<ui::Button> themBtn_;
    std::shared_ptr<ui::ImageView> iv_;
    std::string themeTitleStr_;
    std::shared_ptr<PindaoThemeTitleView> themeTitleManagerView_;
    bool isClickedThemeTitle_ = false;
    int32_t beginCount_ = 0;
    std::vector<std::shared_ptr<Post>> topArray_;
    std::weak_ptr<MusicplayMineView> musicMinView_;
    std::weak_ptr<ui::CollectionViewFlowLayout> layout_;
    std::shared_ptr<kits::ProgressHUD> hud_;
    base::Json pindaoInfo_;
    int32_t current_ = 0;
    // Pages the process's music list, which is what the grid shows.
    std::unique_ptr<PageLoader> loader_;
    // What the replies gave the header, for every header instance handed out later.
    std::optional<std::vector<PinnedPost>> pinned_;
    std::optional<bool> editShown_;
};
