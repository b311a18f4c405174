#pragma once

#include "base/NotificationCenter.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/ScrollView.h"
#include "uikit/screens/KRViewController.h"
#include "uikit/screens/PXSegmentBarItem.h"

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Every method is optional: an empty answer means "not answered".
class PXSlideSegmentDataSource {
public:
    virtual ~PXSlideSegmentDataSource() = default;
    virtual std::optional<long> numberOfSectionsInslideSegment(ui::CollectionView&) { return std::nullopt; }
    virtual std::optional<long> slideSegmentNumberOfItemsInSection(ui::CollectionView&, long)
    {
        return std::nullopt;
    }
    virtual std::shared_ptr<ui::CollectionViewCell> slideSegmentCellForItemAtIndexPath(
        ui::CollectionView&, const ui::IndexPath&)
    {
        return nullptr;
    }
};

class PXSlideSegmentDelegate {
public:
    virtual ~PXSlideSegmentDelegate() = default;
    // A title was tapped; the page changes right after.
    virtual void slideSegmentDidSelectedViewController(ui::CollectionView&, ui::ViewController&) { }
    virtual bool slideSegmentShouldSelectViewController(ui::CollectionView&, ui::ViewController&)
    {
        return true;
    }
};

class PXSlideSegmentController;

// What the creator gives the container.
struct PXSlideSegmentParams {
    std::vector<std::shared_ptr<ui::ViewController>> viewControllers;
    ui::EdgeInsets indicatorInsets;
    // The second title shows a red dot while friend requests are pending; `catCount` is how many
    // are pending when the container opens (the news then keeps it).
    bool uniqueID = false;
    long catCount = 0;
    // Run once the view has loaded, and each time the screen is about to appear.
    std::function<void(PXSlideSegmentController&)> didLoadHook;
    std::function<void(PXSlideSegmentController&)> willAppearHook;
    std::weak_ptr<PXSlideSegmentDelegate> delegate;
    std::weak_ptr<PXSlideSegmentDataSource> dataSource;
};

// Two or three child screens side by side in a paged scroll view under a 34-point title bar with an
// indicator that follows the scrolling. Children are attached the first time their page is selected
// or scrolled into view. The creator may put a button at the left of the navigation bar (the message
// button) through the hooks; the second title shows a red dot for pending friend requests. Each title
// shows the badge of its page's tab-bar item, as a tab bar would: a page inside the container has no
// tab of its own.
class PXSlideSegmentController : public KRViewController,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegate {
public:
    static constexpr long kNoPage = LONG_MAX;
    static constexpr double kBarHeight = 34;
    static constexpr double kIndicatorHeight = 1.5;
    static constexpr const char* kCellIdentifiers[]
        = {"PXSegmentBarMsg", "PXSegmentBarCat", "PXSegmentBarNearby"};

    explicit PXSlideSegmentController(PXSlideSegmentParams params);

    std::shared_ptr<ui::CollectionView> segmentBar();
    std::shared_ptr<ui::ScrollView> slideView();
    std::shared_ptr<ui::View> indicator();
    std::shared_ptr<ui::View> indicatorBgView();
    std::shared_ptr<ui::CollectionViewFlowLayout> segmentBarLayout();
    std::shared_ptr<PXSegmentBarItem> preItem() const { return preItem_; }
    const std::vector<std::shared_ptr<PXSegmentBarItem>>& currIndextcells() const { return cells_; }

    std::vector<std::shared_ptr<ui::ViewController>> viewControllers() const { return children_; }
    // kept-uncalled: part of the container's face; every pager of the client sets its pages once
    void setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> viewControllers);
    long selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(long index);
    // kept-uncalled: part of the container's face; its screens go by selectedIndex
    std::shared_ptr<ui::ViewController> selectedViewController() const;
    ui::EdgeInsets indicatorInsets() const { return indicatorInsets_; }
    void scrollToViewWithIndex(long index, bool animated);
    void reset();

    // Friend requests pending, as the last news told.
    long catCount() const { return catCount_; }
    const std::weak_ptr<PXSlideSegmentDelegate>& delegate() const { return delegate_; }
    const std::weak_ptr<PXSlideSegmentDataSource>& dataSource() const { return dataSource_; }

    // The title colour of the selected page: the app's theme colour, or orange.
    static ui::Color highlightColor();

    void userNewsLisenter(const base::Notification& notification);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    long numberOfSectionsInCollectionView(ui::CollectionView& view) override;
    long numberOfItemsInSection(ui::CollectionView& view, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& view, const ui::IndexPath& indexPath) override;
    bool shouldSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& indexPath) override;
    // Titles go under the selection line and the bar's bottom line, which the bar holds from the start.
    void willDisplayCell(
        ui::CollectionView& view, ui::CollectionViewCell& cell, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

protected:
    // The pages are scrolling; the indicator has not followed yet.
    virtual void pagerWillFollowScroll(ui::ScrollView&) { }

private:
    // Frames the page of that index in the slide, a slide wide and as high.
    void placePage(size_t index);
    void highlight(const std::shared_ptr<PXSegmentBarItem>& cell);
    // Follows the pages' bar items from now on; `watch` false lets them go.
    void watchBarItems(bool watch);
    double pageCount() const { return static_cast<double>(std::max<size_t>(children_.size(), 1)); }

    std::vector<std::shared_ptr<ui::ViewController>> children_;
    long selectedIndex_ = kNoPage;
    ui::EdgeInsets indicatorInsets_;
    bool uniqueID_ = false;
    long catCount_ = 0;
    std::function<void(PXSlideSegmentController&)> didLoadHook_;
    std::function<void(PXSlideSegmentController&)> willAppearHook_;
    std::weak_ptr<PXSlideSegmentDelegate> delegate_;
    std::weak_ptr<PXSlideSegmentDataSource> dataSource_;
    std::shared_ptr<ui::CollectionView> segmentBar_;
    std::shared_ptr<ui::ScrollView> slideView_;
    std::shared_ptr<ui::View> indicator_;
    std::shared_ptr<ui::View> indicatorBgView_;
    std::shared_ptr<ui::CollectionViewFlowLayout> layout_;
    std::shared_ptr<PXSegmentBarItem> preItem_;
    std::vector<std::shared_ptr<PXSegmentBarItem>> cells_;
    base::ObserverToken newsObserver_;
};
