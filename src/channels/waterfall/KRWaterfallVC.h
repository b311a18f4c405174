#pragma once

#include "channels/home/ChannelHomeRules.h"
#include "channels/waterfall/LNVCollectionViewWaterfallHeader.h"
#include "channels/waterfall/PinnedPost.h"
#include "composer/public/WaitUploadImage.h"
#include "models/posts/Post.h"
#include "posts/public/LNVCollectionViewWaterfallCell.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRViewController.h"

#include "core/net/ActionRequest.h"

#include "base/Json.h"
#include "kits/CameraPicker.h"
#include "kits/MultiImagePicker.h"
#include "kits/RefreshControl.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewWaterfallLayout.h"
#include "ui/ImageView.h"
#include "ui/InterfaceOrientation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HNPMsgLeftTopBtn;
class PindaoThemeTitleView;

// The picture channel home: the channel header above a waterfall of picture tiles (two columns
// upright, three on the side), in two orders chosen from a menu under the title, paged by pulling
// down and scrolling to the end. The camera button starts a new picture post from the camera or the
// album.
class KRWaterfallVC : public KRViewController,
                      public PostManagerViewDelegate,
                      public LNVCollectionViewWaterfallHeaderDelegate,
                      public LNVCollectionViewWaterfallCellDelegate,
                      public ui::CollectionViewDataSource,
                      public ui::CollectionViewDelegate,
                      public ui::CollectionViewDelegateWaterfallLayout,
                      public kits::CameraPickerDelegate,
                      public kits::MultiImagePickerDelegate,
                      public PagedRows<std::shared_ptr<Post>> {
public:
    static constexpr double kHeaderHeight = LNVCollectionViewWaterfallHeader::kBlocksHeight;
    static constexpr const char* kHeaderIdentifier = "WaterfallHeader";
    static constexpr const char* kFooterIdentifier = "WaterfallFooter";
    static constexpr long kPageLength = 10;
    // Order titles (looked up when shown) and their actions.
    static constexpr const char* kLatestTitle = "最新回复";
    static constexpr const char* kHotTitle = "热门话题";
    static constexpr const char* kFooterFailureTitle = "加载失败,请检查网络";

    // A tile's size as the layout asks it (an aspect ratio, scaled to the column): the first
    // picture's size, its long side cut to 2.5 times the short one, and 10 higher when the text
    // without picture tags needs two or more lines at half the screen. An unknown size gives 0 × 0.
    static gfx::Size tileSize(const Post& post, double screenWidth);
    static long columnCount(ui::InterfaceOrientation orientation);
    // The posts of a page's "list" that make tiles: objects whose pictures wider than 60 remain.
    static std::vector<std::shared_ptr<Post>> tilePosts(const base::Json& list);
    // The member's last permission reply, one for every picture channel home.
    static channelhome::PermissionSlot& permissionSlot();

    const std::string& pindaoId() const { return pindaoId_; }
    void setPindaoId(std::string value) { pindaoId_ = std::move(value); }
    bool isShowLeftMsgBtn() const { return showLeftMsgBtn_; }
    void setShowLeftMsgBtn(bool value) { showLeftMsgBtn_ = value; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation fromOrientation) override;
    ~KRWaterfallVC() override;

    // Dismisses the screen's navigation controller, for openers that present it.
    void back();

    // ---- The list ----
    // Handles the pinned posts' reply.
    void handlePinnedReply(const ActionResult<base::Json>& result);
    // Handles the permission reply.
    void handlePermissionReply(const ActionResult<KrvUserPm>& result);

    // The tiles; the first ask shows the cached first page.
    const std::vector<std::shared_ptr<Post>>& dataList() { return rows(); }
    const std::vector<std::shared_ptr<Post>>& topArrayM() const { return topArrayM_; }
    long beginCount() const { return beginCount_; }
    bool isClickedThemeTitle() const { return isClickedThemeTitle_; }
    const std::string& themeTitleStr() const { return themeTitleStr_; }
    std::shared_ptr<ui::CollectionView> collectionView();
    std::shared_ptr<ui::CollectionViewWaterfallLayout> layout();
    std::shared_ptr<LNVCollectionViewWaterfallHeader> collectionViewheader() const
    {
        return collectionViewheader_;
    }
    std::shared_ptr<kits::RefreshHeader> refreshHeader() const
    {
        return loader() ? loader()->header() : nullptr;
    }
    std::shared_ptr<kits::RefreshFooter> refreshFooter() const
    {
        return loader() ? loader()->footer() : nullptr;
    }
    const std::shared_ptr<ui::Button>& themBtn() const { return themBtn_; }
    const std::shared_ptr<ui::ImageView>& iv() const { return iv_; }
    const std::shared_ptr<ui::Button>& cameraBtn() const { return cameraBtn_; }
    std::shared_ptr<HNPMsgLeftTopBtn> msgBtn() const { return msgBtn_.lock(); }
    std::shared_ptr<PindaoThemeTitleView> themeTitleManagerView() const { return themeTitleManagerView_; }

    // ---- Order menu ----
    void themBtnClick();
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    void BgBtnClick() override;

    // ---- Header and tiles ----
    void editBtnClick() override;
    void collectionViewWaterfallCellDidClicked(LNVCollectionViewWaterfallCell& cell) override;
    void collectionViewWaterfallCellDidLongPressed(LNVCollectionViewWaterfallCell& cell) override;

    // ---- New picture post ----
    // The camera button: a visitor logs in; a member chooses the camera or the album.
    void compose();
    void takePhoto();
    void chooseFromAlbum();
    void cameraPickerDidFinishPicking(kits::CameraPicker& picker, const kits::PickedMedia& media) override;
    void cameraPickerDidCancel(kits::CameraPicker& picker) override;
    void imagePickerDidSelectAssets(
        kits::MultiImagePicker& picker, const std::vector<kits::PhotoAsset>& assets) override;
    void imagePickerDidSelectAsset(kits::MultiImagePicker& picker, const kits::PhotoAsset& asset) override;
    void imagePickerDidCancel(kits::MultiImagePicker& picker) override;
    // Presents the picture composer with `images`, without animation.
    void openComposer(const std::vector<std::shared_ptr<WaitUploadImage>>& images);

    // ---- Collection view ----
    long numberOfItemsInSection(ui::CollectionView&, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        ui::CollectionView& collectionView, const std::string& kind, const ui::IndexPath& indexPath) override;
    gfx::Size sizeForItemAtIndexPath(
        ui::CollectionView&, ui::CollectionViewWaterfallLayout&, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView&) override;

private:
    Paging paging() override;
    void setUpTitleView();
    void requestPindaoInfo();
    void getUserPm();
    void requestTopPosts();
    void dismissPresented(bool animated, std::function<void()> completion = nullptr);
    void showEditButton();
    void updateColumns();
    std::string listAction() const;
    std::string listCacheKey() const;
    std::shared_ptr<KRWaterfallVC> self();

    std::string pindaoId_;
    bool showLeftMsgBtn_ = false;
    std::vector<std::shared_ptr<Post>> topArrayM_;
    // The last pinned list, given again to a header the collection view hands out anew.
    std::optional<std::vector<PinnedPost>> pinned_;
    std::optional<bool> editShown_;
    // The next page's begin: ten on for every page taken, whatever it held.
    long beginCount_ = 0;
    bool isClickedThemeTitle_ = false;
    std::string themeTitleStr_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<ui::CollectionViewWaterfallLayout> layout_;
    std::shared_ptr<LNVCollectionViewWaterfallHeader> collectionViewheader_;
    std::shared_ptr<ui::Button> themBtn_;
    std::shared_ptr<ui::ImageView> iv_;
    std::shared_ptr<ui::Button> cameraBtn_;
    std::shared_ptr<PindaoThemeTitleView> themeTitleManagerView_;
    std::weak_ptr<HNPMsgLeftTopBtn> msgBtn_;
};
