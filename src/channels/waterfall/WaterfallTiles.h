#pragma once

#include "channels/waterfall/LNVCollectionViewWaterfallHeader.h"
#include "channels/waterfall/PinnedPost.h"
#include "models/posts/Post.h"
#include "posts/public/LNVCollectionViewWaterfallCell.h"
#include "uikit/refresh/PagedRows.h"

#include "core/net/ActionRequest.h"

#include "base/Json.h"
#include "kits/RefreshControl.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewWaterfallLayout.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class KRWaterfallVC;
class KrvUserPm;

// The picture home's waterfall: the collection view with its layout, the channel header above the
// tiles (record, edit button, pinned posts) and the paged tiles. It is the collection view's data
// source and delegates, the header's and the tiles' delegate; it lives and dies with its screen (what
// it hands out as a delegate holds the screen) and sends in the screen's request scope.
class WaterfallTiles final : public PagedRows<std::shared_ptr<Post>>,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegate,
                             public ui::CollectionViewDelegateWaterfallLayout,
                             public LNVCollectionViewWaterfallHeaderDelegate,
                             public LNVCollectionViewWaterfallCellDelegate {
public:
    explicit WaterfallTiles(KRWaterfallVC& screen);
    ~WaterfallTiles() override;

    // Adds the collection view to the screen, asks for the first page and the viewer's permission.
    void start();
    // The screen appears: the columns for the orientation, the channel record again.
    void screenWillAppear();
    void updateColumns();
    // An order was picked: its first page replaces the tiles.
    void orderPicked(std::string action);

    // The tiles; the first ask shows the cached first page.
    const std::vector<std::shared_ptr<Post>>& dataList() { return rows(); }
    const std::vector<std::shared_ptr<Post>>& topArrayM() const { return topArrayM_; }
    long beginCount() const { return beginCount_; }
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

    // Handles the pinned posts' reply.
    void handlePinnedReply(const ActionResult<base::Json>& result);
    // Handles the permission reply.
    void handlePermissionReply(const ActionResult<KrvUserPm>& result);

    // ---- Header and tiles ----
    std::shared_ptr<ui::ViewController> headerHost() override;
    void editBtnClick() override;
    void collectionViewWaterfallCellDidClicked(LNVCollectionViewWaterfallCell& cell) override;
    void collectionViewWaterfallCellDidLongPressed(LNVCollectionViewWaterfallCell& cell) override;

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
    void requestPindaoInfo();
    void getUserPm();
    void requestTopPosts();
    void showEditButton();
    std::shared_ptr<WaterfallTiles> self();

    KRWaterfallVC& screen_;
    std::vector<std::shared_ptr<Post>> topArrayM_;
    // The last pinned list, given again to a header the collection view hands out anew.
    std::optional<std::vector<PinnedPost>> pinned_;
    std::optional<bool> editShown_;
    // The next page's begin: ten on for every page taken, whatever it held.
    long beginCount_ = 0;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<ui::CollectionViewWaterfallLayout> layout_;
    std::shared_ptr<LNVCollectionViewWaterfallHeader> collectionViewheader_;
};
