/*
 * Shows several child screens as pages of a horizontally paging scroll view, under a bar of titles
 * with a moving indicator. The bar, slide, layout and indicator are built on first request, and
 * viewDidLoad assembles them before reset selects page 0. A tap colours the title, tells the
 * delegate, selects the page and then scrolls to it; a swipe moves the indicator and selection
 * while scrolling, and recolours the title once deceleration ends. Both routes go through
 * setSelectedIndex, which attaches a child when it is first selected. The selected title is
 * tracked apart from the selected index, by its colour and by preItem_.
 */
#include "uikit/screens/PXSlideSegmentController.h"

#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/app/NotifyNames.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"
#include "uikit/screens/Rows.h"
#include "uikit/support/AdjustFrame.h"

#include <cmath>

PXSlideSegmentController::PXSlideSegmentController(PXSlideSegmentParams params)
    : children_(std::move(params.viewControllers))
    , indicatorInsets_(params.indicatorInsets)
    , uniqueID_(params.uniqueID)
    , catCount_(params.catCount)
    , didLoadHook_(std::move(params.didLoadHook))
    , willAppearHook_(std::move(params.willAppearHook))
    , delegate_(std::move(params.delegate))
    , dataSource_(std::move(params.dataSource))
{
    // The token ends the observation when the controller goes, so `this` is safe here.
    newsObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        NotifyNames::kUserNews, [this](const base::Notification& n) { userNewsLisenter(n); });
}

// The tap and deceleration handlers compare a title's colour with this value to tell whether it is
// already selected, so it has to differ from normalTitleColor; were the two equal, those handlers
// would treat each title as selected.
ui::Color PXSlideSegmentController::highlightColor()
{
    return KRAppSetting::standardSetting()->themeColor.value_or(ui::Color::rgb(255, 102, 0));
}

std::shared_ptr<ui::CollectionViewFlowLayout> PXSlideSegmentController::segmentBarLayout()
{
    if (!layout_) {
        layout_ = std::make_shared<ui::CollectionViewFlowLayout>();
        layout_->scrollDirection = ui::ScrollDirection::Horizontal;
        // The titles share the bar's width equally: a 320-point view with two pages gives 160
        // each. pageCount is at least 1, so an empty container does not divide by zero.
        layout_->itemSize = {view()->bounds().width() / pageCount(), kBarHeight};
        layout_->sectionInset = {};
        layout_->minimumLineSpacing = 0;
        layout_->minimumInteritemSpacing = 0;
    }
    return layout_;
}

std::shared_ptr<ui::CollectionView> PXSlideSegmentController::segmentBar()
{
    if (!segmentBar_) {
        ui::Rect b = view()->bounds();
        segmentBar_ = std::make_shared<ui::CollectionView>(
            ui::Rect(b.x(), b.y(), b.width(), kBarHeight), segmentBarLayout());
        segmentBar_->setBackgroundColor(ui::Color::rgb(225, 226, 229));
        segmentBar_->setAutoresizingMask(ui::FlexibleWidth);
        auto line = std::make_shared<ui::View>(ui::Rect(0, kBarHeight - 1, b.width(), 1));
        line->setBackgroundColor(ui::Color::rgb(225, 226, 229));
        line->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
        segmentBar_->addSubview(line);
        auto self = sharedAs<PXSlideSegmentController>();
        // This controller owns the bar, so the bar gets weak pointers back; strong ones would keep
        // both alive in a cycle.
        segmentBar_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
        segmentBar_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    }
    return segmentBar_;
}

std::shared_ptr<ui::View> PXSlideSegmentController::indicatorBgView()
{
    if (!indicatorBgView_) {
        double w = view()->bounds().width() / pageCount();
        // With a 34-point bar the indicator spans y 31.5 to 33, ending exactly where the one-point
        // bottom line begins.
        indicatorBgView_ = std::make_shared<ui::View>(ui::Rect(0, kBarHeight - 2.5, w, kIndicatorHeight));
        indicatorBgView_->setBackgroundColor(ui::Color::clear());
        indicatorBgView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
        indicatorBgView_->addSubview(indicator());
    }
    return indicatorBgView_;
}

std::shared_ptr<ui::View> PXSlideSegmentController::indicator()
{
    if (!indicator_) {
        double w = view()->bounds().width() / pageCount();
        // The insets narrow the visible strip inside its title-wide holder: a 160-point title with
        // insets of 20 on both sides gives a strip 120 wide at x 20. Scrolling moves the holder,
        // so this offset stays fixed.
        indicator_ = std::make_shared<ui::View>(ui::Rect(
            indicatorInsets_.left, 0, w - indicatorInsets_.left - indicatorInsets_.right, kIndicatorHeight));
        indicator_->setBackgroundColor(ui::Color::rgb(255, 255, 0));
        indicator_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    }
    return indicator_;
}

std::shared_ptr<ui::ScrollView> PXSlideSegmentController::slideView()
{
    if (!slideView_) {
        ui::Rect b = view()->bounds();
        // Asking for the bar here builds it if needed, so the slide begins at the bar's lower edge
        // whichever of the two is requested first.
        double top = segmentBar()->frame().maxY();
        slideView_
            = std::make_shared<ui::ScrollView>(ui::Rect(b.x(), top, b.width(), b.height() - kBarHeight));
        slideView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        slideView_->pagingEnabled = true;
        slideView_->bounces = false;
        slideView_->showsHorizontalScrollIndicator = false;
        slideView_->showsVerticalScrollIndicator = false;
        auto self = sharedAs<PXSlideSegmentController>();
        slideView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(
            std::static_pointer_cast<ui::CollectionViewDelegate>(self)));
    }
    return slideView_;
}

void PXSlideSegmentController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    view()->setBackgroundColor(ui::Color::rgb(255, 255, 255));
    view()->addSubview(segmentBar());
    view()->addSubview(slideView());
    // The cell identifiers must be registered before reset below reloads the bar, because
    // cellForItemAtIndexPath dequeues by them.
    for (const char* id : kCellIdentifiers)
        segmentBar()->registerCell(id, [] { return std::make_shared<PXSegmentBarItem>(); });
    segmentBar()->addSubview(indicatorBgView());
    // The hook finds the bar and slide in place, but runs before reset, so a selection it makes is
    // replaced by page 0.
    if (didLoadHook_)
        didLoadHook_(*this);
    watchBarItems(true);
    reset();
}

// Each handler remembers its page's position, not the page, so the handlers have to be detached
// before children_ is replaced and attached again afterwards.
void PXSlideSegmentController::watchBarItems(bool watch)
{
    // The pages are owned by this controller and their bar items hold the handlers, so a strong
    // capture would form a cycle.
    std::weak_ptr<PXSlideSegmentController> weak = sharedAs<PXSlideSegmentController>();
    for (size_t i = 0; i < children_.size(); ++i) {
        if (!watch) {
            children_[i]->tabBarItem().onChange = nullptr;
            continue;
        }
        children_[i]->tabBarItem().onChange = [weak, i] {
            auto self = weak.lock();
            // A badge can change before its title cell has been made; nothing is lost then, since
            // configure reads the current badge when the cell is made.
            if (!self || i >= self->cells_.size() || i >= self->children_.size() || !self->cells_[i])
                return;
            self->cells_[i]->setBadgeValue(self->children_[i]->tabBarItem().badgeValue());
        };
    }
}

void PXSlideSegmentController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    // The edge swipe back wins over paging.
    if (auto nav = navigationController()) {
        nav->interactivePopGestureRecognizer();
        for (const auto& recognizer : nav->view()->gestureRecognizers())
            if (std::dynamic_pointer_cast<ui::ScreenEdgePanGestureRecognizer>(recognizer))
                slideView()->panGestureRecognizer()->requireGestureRecognizerToFail(recognizer);
    }
    if (willAppearHook_)
        willAppearHook_(*this);
}

void PXSlideSegmentController::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
    // The height of 0 leaves nothing to scroll vertically. Three pages in a 320-point view give a
    // width of 960, and scrollViewDidScroll ignores callbacks as long as this width is zero.
    slideView()->setContentSize({view()->bounds().width() * static_cast<double>(children_.size()), 0});
}

// The slide follows the view (a navigation bar arriving makes it shorter); the pages in it follow the
// slide, or their bottoms would lie past the screen's edge, out of reach.
void PXSlideSegmentController::viewDidLayoutSubviews()
{
    KRViewController::viewDidLayoutSubviews();
    // Testing the field rather than calling slideView() keeps a layout pass from building the
    // slide.
    if (!slideView_)
        return;
    // Pages not attached yet are skipped; setSelectedIndex places each one when it attaches it.
    for (size_t index = 0; index < children_.size(); ++index)
        if (children_[index]->parentViewController().get() == this)
            placePage(index);
}

void PXSlideSegmentController::placePage(size_t index)
{
    const ui::Rect slide = slideView()->frame();
    // Pages lie side by side in slide widths: index 2 in a 320-point slide starts at x 640.
    const ui::Rect frame{static_cast<double>(index) * slide.width(), 0, slide.width(), slide.height()};
    auto page = children_[index]->view();
    // Runs on layout passes too, so an unchanged frame is left alone to avoid causing further
    // layout.
    if (page->frame() != frame)
        page->setFrame(frame);
}

void PXSlideSegmentController::setViewControllers(
    std::vector<std::shared_ptr<ui::ViewController>> viewControllers)
{
    // The old pages must drop their handlers while children_ still lists them.
    watchBarItems(false);
    for (const auto& child : children_)
        child->removeFromParentViewController();
    children_ = std::move(viewControllers);
    // Before the view has loaded, attaching the handlers is left to viewDidLoad.
    if (isViewLoaded())
        watchBarItems(true);
    reset();
}

std::shared_ptr<ui::ViewController> PXSlideSegmentController::selectedViewController() const
{
    // kNoPage is LONG_MAX, so the upper bound also covers the state where nothing is selected.
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<long>(children_.size()))
        return nullptr;
    return children_[static_cast<size_t>(selectedIndex_)];
}

// Records the selection and attaches the page if it has no parent yet; it neither scrolls nor
// recolours titles, which callers do themselves. The current index and indexes out of range are
// ignored, so scroll callbacks may call it repeatedly.
void PXSlideSegmentController::setSelectedIndex(long index)
{
    if (index == selectedIndex_)
        return;
    if (index < 0 || index >= static_cast<long>(children_.size()))
        return;
    auto child = children_[static_cast<size_t>(index)];
    if (!child->parentViewController()) {
        addChildViewController(child);
        placePage(static_cast<size_t>(index));
        slideView()->addSubview(child->view());
        child->didMoveToParentViewController(this);
    }
    selectedIndex_ = index;
}

void PXSlideSegmentController::scrollToViewWithIndex(long index, bool animated)
{
    slideView()->setContentOffset({static_cast<double>(index) * slideView()->frame().width(), 0}, animated);
}

void PXSlideSegmentController::reset()
{
    // Clearing the index first matters: if page 0 were already selected, setSelectedIndex(0) would
    // return early and a new first page would not be attached.
    selectedIndex_ = kNoPage;
    setSelectedIndex(0);
    scrollToViewWithIndex(0, false);
    segmentBar()->reloadData();
}

// News without a "freq_cnt" entry, or whose user info is not an object, sets the count to 0
// instead of keeping the old one. The count is read when the second title's cell is configured.
void PXSlideSegmentController::userNewsLisenter(const base::Notification& notification)
{
    catCount_ = notification.userInfo.is_object() && notification.userInfo.contains("freq_cnt")
        ? base::intValue(notification.userInfo["freq_cnt"])
        : 0;
}

long PXSlideSegmentController::numberOfSectionsInCollectionView(ui::CollectionView& view)
{
    if (auto source = dataSource_.lock())
        if (auto n = source->numberOfSectionsInslideSegment(view))
            return *n;
    return 1;
}

long PXSlideSegmentController::numberOfItemsInSection(ui::CollectionView& view, long section)
{
    if (auto source = dataSource_.lock())
        if (auto n = source->slideSegmentNumberOfItemsInSection(view, section))
            return *n;
    return static_cast<long>(children_.size());
}

void PXSlideSegmentController::highlight(const std::shared_ptr<PXSegmentBarItem>& cell)
{
    cell->titleLabel()->setTextColor(highlightColor());
    // The previous title goes back to normal only if it is a different cell; otherwise
    // highlighting the same cell twice would undo the colour just set.
    if (preItem_ && preItem_ != cell)
        preItem_->titleLabel()->setTextColor(PXSegmentBarItem::normalTitleColor());
    preItem_ = cell;
}

std::shared_ptr<ui::CollectionViewCell> PXSlideSegmentController::cellForItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& indexPath)
{
    if (auto source = dataSource_.lock())
        if (auto cell = source->slideSegmentCellForItemAtIndexPath(view, indexPath))
            return cell;
    long row = indexPath.row;
    // Only three built-in titles exist; more pages need a data source.
    auto cell = std::dynamic_pointer_cast<PXSegmentBarItem>(
        view.dequeueReusableCell(kCellIdentifiers[std::clamp(row, 0L, 2L)], indexPath));
    if (!cell || row < 0 || row > 2 || row >= static_cast<long>(children_.size()))
        return cell;
    auto& page = *children_[static_cast<size_t>(row)];
    cell->configure({page.title(), row == 1 && catCount_ != 0 && uniqueID_, page.tabBarItem().badgeValue()});
    // Matches reset, which selects page 0 before reloading the bar.
    if (row == 0)
        highlight(cell);
    // Cells may be made in any order, so growing the list can leave null entries; readers of
    // cells_ check for them.
    if (cells_.size() <= static_cast<size_t>(row))
        cells_.resize(static_cast<size_t>(row) + 1);
    cells_[static_cast<size_t>(row)] = cell;
    return cell;
}

bool PXSlideSegmentController::shouldSelectItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& indexPath)
{
    // A row without a page is refused here, which didSelectItemAtIndexPath relies on when it
    // indexes children_ unchecked.
    auto* item = rowAt(children_, indexPath);
    if (!item)
        return false;
    if (auto d = delegate_.lock())
        return d->slideSegmentShouldSelectViewController(view, **item);
    return true;
}

void PXSlideSegmentController::didSelectItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<PXSegmentBarItem>(view.cellForItemAtIndexPath(indexPath));
    if (!cell || cell->titleLabel()->textColor() == highlightColor())
        return;
    highlight(cell);
    // The delegate is told before the selection changes, so selectedIndex() still gives the
    // earlier page during this call.
    if (auto d = delegate_.lock())
        d->slideSegmentDidSelectedViewController(view, *children_[static_cast<size_t>(indexPath.row)]);
    setSelectedIndex(indexPath.row);
    scrollToViewWithIndex(indexPath.row, false);
}

void PXSlideSegmentController::willDisplayCell(
    ui::CollectionView& view, ui::CollectionViewCell& cell, const ui::IndexPath&)
{
    view.sendSubviewToBack(cell.sharedView());
}

void PXSlideSegmentController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // This object is the bar's delegate as well, so callbacks from any view but the slide are
    // turned away.
    if (&scrollView != slideView_.get())
        return;
    pagerWillFollowScroll(scrollView);
    double width = scrollView.contentSize().width;
    if (width <= 0)
        return;
    double ratio = scrollView.contentOffset().x / width;
    AdjustFrame::setX(*indicatorBgView(), ratio * scrollView.frame().width());
    // Rounding up selects the page entering from the right as soon as it shows, so it is attached
    // in time. With three 320-point pages, offset 400 gives a ratio of about 0.417: the indicator
    // moves to x 133 and 1.25 rounds up to index 2.
    long index = static_cast<long>(std::ceil(ratio * static_cast<double>(children_.size())));
    if (index >= 0 && index < static_cast<long>(children_.size()))
        setSelectedIndex(index);
}

void PXSlideSegmentController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    if (&scrollView != slideView_.get())
        return;
    double screen = ui::Screen::main().bounds().width();
    if (screen <= 0)
        return;
    // The offset is cut down to a whole page and kept from going negative, since a negative value
    // cannot be converted to size_t; offset 640 on a 320-point screen gives page 2.
    auto page = static_cast<size_t>(std::max(0.0, std::trunc(scrollView.contentOffset().x / screen)));
    if (page < cells_.size() && cells_[page] && cells_[page]->titleLabel()->textColor() != highlightColor())
        highlight(cells_[page]);
}
