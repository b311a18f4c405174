/*
 * Builds a member's page from a fixed header, a tab bar and a paged area, and moves the last two
 * together. The factory makes the tabs; loading places the header and the bar and subscribes to
 * the tabs' up and down notifications, which end in one animated move of the bar to the top or
 * back under the header. The paged area's frame is derived from the bar's bottom edge, at load and
 * in every move, so the two stay joined. Bar cells and taps are matched to tabs by row number
 * alone.
 */
#include "social/personal/PersonageSlideVC.h"

#include "social/personal/PersonageCardTableVC.h"
#include "social/personal/PersonageDynamicTableVC.h"
#include "social/personal/PersonageFocusTableVC.h"
#include "social/personal/PersonageSlideBackgroundView.h"
#include "social/personal/PersonageTableVC.h"
#include "social/personal/PersonageTopicTableVC.h"
#include "social/personal/PersonageVisitorTableVC.h"
#include "uikit/screens/HNPTopWindowViewController.h"
#include "uikit/screens/Rows.h"
#include "uikit/support/Tint.h"

#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"
#include "gfx/Font.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

const ui::Color kTitleGrey = ui::Color::rgb(240, 241, 243);

} // namespace

PersonageSlideBarItem::PersonageSlideBarItem()
{
    setBackgroundColor(kTitleGrey);
}

// Made on first use and then kept, so a reused cell changes its text and does not gain a second
// label. The flexible mask lets the label follow the content view when the cell is resized later.
std::shared_ptr<ui::Label> PersonageSlideBarItem::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<ui::Label>(contentView()->bounds());
        titleLabel_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        titleLabel_->setFont(gfx::Font::systemFont(14));
        titleLabel_->setTextColor(ui::Color::rgb(110, 114, 121));
        titleLabel_->setBackgroundColor(kTitleGrey);
        contentView()->addSubview(titleLabel_);
    }
    return titleLabel_;
}

void PersonageSlideBarItem::configure(const std::string& title)
{
    titleLabel()->setText(title);
}

PersonageSlideVC::PersonageSlideVC(std::string userId, std::vector<std::shared_ptr<ui::ViewController>> tabs)
    : PXSlideSegmentController({.viewControllers = std::move(tabs)})
    , userId_(std::move(userId))
{
}

// The order of the vector is the order of the bar, and cellForItemAtIndexPath names the tabs by
// position, so a tab added or moved here needs the same change in kTabNames.
std::shared_ptr<PersonageSlideVC> PersonageSlideVC::initWithUserId(const std::string& userId)
{
    auto topics = std::make_shared<PersonageTopicTableVC>(userId);
    topics->setTitle(QLLocalizable::localizedString("话题"));
    auto dynamics = std::make_shared<PersonageDynamicTableVC>(userId);
    dynamics->setTitle(QLLocalizable::localizedString("动态"));
    auto focus = std::make_shared<PersonageFocusTableVC>(userId);
    // The community's own follow caption, as the settings give it (empty too).
    focus->setTitle(KRAppSetting::standardSetting()->unfocusName);
    auto visitors = std::make_shared<PersonageVisitorTableVC>(userId);
    visitors->setTitle(QLLocalizable::localizedString("访客"));
    auto card = std::make_shared<PersonageCardTableVC>(userId);
    card->setTitle(QLLocalizable::localizedString("名片"));
    return std::make_shared<PersonageSlideVC>(
        userId, std::vector<std::shared_ptr<ui::ViewController>>{topics, dynamics, focus, visitors, card});
}

void PersonageSlideVC::viewDidLoad()
{
    // The bar's cells must be known before the container's first reload.
    segmentBar()->registerCell(
        PersonageSlideBarItem::kReuseIdentifier, [] { return std::make_shared<PersonageSlideBarItem>(); });
    PXSlideSegmentController::viewDidLoad();
    const double width = view()->bounds().width();

    // The bar's title is the page's kind, whoever opened it and whatever title it was given.
    // As wide as the words need, up to what the bar's buttons leave; longer words shrink.
    const double barHeight = 44;
    auto label = std::make_shared<ui::Label>();
    label->setText(QLLocalizable::localizedString("个人主页"));
    label->setTextAlignment(gfx::TextAlignment::Center);
    const double screenWidth = ui::Screen::main().bounds().width();
    label->setFont(gfx::Font::systemFont(screenWidth > 400 ? 18 : 17));
    label->adjustsFontSizeToFitWidth = true;
    label->minimumScaleFactor = 0.7;
    // The size is rounded up so that a fraction of a point does not shrink the words. On a screen
    // 375 wide the limit is 375 - 140 = 235: words of 68 get 100, words of 300 get 235 and a
    // smaller font. The inner max keeps the upper bound from falling below 100, as std::clamp is
    // undefined when its bounds cross.
    const double titleWidth = std::clamp(
        std::ceil(label->sizeThatFits({0, 0}).width), 100.0, std::max(100.0, screenWidth - 2 * 70));
    // Of the 44 points the label takes 33, starting 4.4 from the top.
    label->setFrame({0, 0.1 * barHeight, titleWidth, 0.75 * barHeight});
    auto titleView
        = std::make_shared<ui::View>(ui::Rect{width / 2 - titleWidth / 2, 0, titleWidth, barHeight});
    titleView->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::rgb(50, 50, 50));
    titleView->addSubview(label);
    navigationItem().setTitleView(titleView);

    // Only this page's own tabs move it: another page's drag leaves it where it is.
    upObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        PersonageTableVC::kUpNotification, [this](const base::Notification& n) {
            if (isOwnTab(n))
                personageTableVCUp();
        });
    downObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        PersonageTableVC::kDownNotification, [this](const base::Notification& n) {
            if (isOwnTab(n))
                personageTableVCDown();
        });

    bg_ = PersonageSlideBackgroundView::make({0, 0, width, kHeaderHeight}, userId_);
    // The page owns the header, so the header gets only a weak pointer back; a strong one would
    // keep both alive for good.
    bg_->myVC = sharedController();
    // At the bottom of the view's stack, so that the bar and the pages cover the header when they
    // move up. The header itself does not move.
    view()->insertSubview(bg_, 0);

    auto bar = segmentBar();
    bar->setFrame({0, kHeaderHeight, width, kBarHeight});
    bar->setBackgroundColor(ui::Color::white(1));
    auto line = std::make_shared<ui::View>(ui::Rect{0, kBarHeight - 1, width, 1});
    line->setBackgroundColor(ui::Color::white(1));
    line->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    bar->addSubview(line);
    // The line was added last and would otherwise lie over the indicator.
    bar->bringSubviewToFront(indicatorBgView());
    indicator()->setBackgroundColor(
        KRAppSetting::standardSetting()->themeColor.value_or(ui::Color::rgb(255, 102, 0)));
    placePages(slideView(), bar->frame().maxY());
}

void PersonageSlideVC::viewWillAppear(bool animated)
{
    PXSlideSegmentController::viewWillAppear(animated);
    // The setting lives in a shared object that other screens can change, so it is made again at
    // each appearance, not once at load.
    HNPTopWindowViewController::sharedInstance()->setStatusBarHidden(false);
}

// The any_cast matches the exact type only: a sender must post itself as a const
// ui::ViewController*, as PersonageTableVC does. A notification with no object or one of another
// type counts as foreign. The pointer is only compared by address, not followed.
bool PersonageSlideVC::isOwnTab(const base::Notification& notification) const
{
    const auto* sender = std::any_cast<const ui::ViewController*>(&notification.object);
    if (!sender)
        return false;
    for (const auto& tab : viewControllers())
        if (tab.get() == *sender)
            return true;
    return false;
}

// Compares without tolerance. That is enough for move, where the target is computed from the same
// constants and bounds as the frame set before; if the view's width has changed since, the frames
// differ and the move is made.
bool PersonageSlideVC::isEqualtoRect1(const ui::Rect& a, const ui::Rect& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

void PersonageSlideVC::personageTableVCUp()
{
    move(0);
}

void PersonageSlideVC::personageTableVCDown()
{
    move(kHeaderHeight);
}

// The tabs post on each scroll step past the threshold, so this is called again and again with the
// same target during one drag. The comparison below ends such repeats before they start another
// animation.
void PersonageSlideVC::move(double barY)
{
    if (!isViewLoaded())
        return;
    const double width = view()->bounds().width();
    auto bar = segmentBar();
    auto slide = slideView();
    const ui::Rect barTarget{0, barY, width, kBarHeight};
    // The paged area goes with the bar in the same step: a single scroll covers the header, and no
    // step leaves the header showing between the bar and the list.
    if (isEqualtoRect1(bar->frame(), barTarget) && isEqualtoRect1(slide->frame(), pagesFrame(barTarget.maxY())))
        return;
    // The animation holds the bar and the paged area strongly but the page weakly, so it does not
    // prolong the page's life. If the page is gone by then, the bar still gets its frame and the
    // pages are left alone.
    const std::weak_ptr<PersonageSlideVC> weak = sharedAs<PersonageSlideVC>();
    ui::View::animate(kMoveSeconds, 0, ui::View::CurveEaseOut, [weak, bar, slide, barTarget] {
        bar->setFrame(barTarget);
        if (auto self = weak.lock())
            self->placePages(slide, barTarget.maxY());
    });
}

// In a view 667 high, a top of 240 leaves 427 for the pages and a top of 40 leaves 627. A top
// beyond the view's end gives height 0, not a negative one.
ui::Rect PersonageSlideVC::pagesFrame(double top)
{
    // Down to the view's bottom wherever the bar stands, so a list's end is never below the screen.
    const ui::Rect bounds = view()->bounds();
    return {0, top, bounds.width(), std::max(0.0, bounds.height() - top)};
}

void PersonageSlideVC::placePages(const std::shared_ptr<ui::ScrollView>& slide, double top)
{
    const ui::Rect frame = pagesFrame(top);
    slide->setFrame(frame);
    // The tab views installed so far take the area's height, and keep following it.
    for (const auto& tab : viewControllers()) {
        // Tabs that belong to another parent, or have not loaded their view, are passed over.
        if (tab->parentViewController().get() != this || !tab->isViewLoaded())
            continue;
        auto page = tab->view();
        // The flag is added to the tab's own mask, so its other resizing rules stay.
        page->setAutoresizingMask(page->autoresizingMask() | ui::FlexibleHeight);
        // Only x is kept, as it was set when the page was installed; the rest comes from the paged
        // area.
        page->setFrame({page->frame().x(), 0, frame.width(), frame.height()});
    }
}

// A data source may supply its own cell; when there is none, or it returns null, the page's grey
// title cell is used.
std::shared_ptr<ui::CollectionViewCell> PersonageSlideVC::cellForItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& indexPath)
{
    if (auto source = dataSource().lock())
        if (auto cell = source->slideSegmentCellForItemAtIndexPath(view, indexPath))
            return cell;
    auto cell = dequeue<PersonageSlideBarItem>(view, PersonageSlideBarItem::kReuseIdentifier, indexPath);
    // Kept in a local because rowAt hands back a pointer to an element, which must stay valid
    // while the cell is filled.
    const auto tabs = viewControllers();
    const auto* tab = rowAt(tabs, indexPath);
    if (cell && tab) {
        cell->configure((*tab)->title());
        // For tours, whatever the language: "personal-tab-topics" … "personal-tab-card".
        static const char* const kTabNames[] = {"topics", "dynamics", "follows", "visitors", "card"};
        // The constructor takes any number of tabs. A sixth one, at row 5, would get its title but
        // no name from the table of five.
        if (indexPath.row < static_cast<long>(std::size(kTabNames)))
            cell->accessibilityIdentifier = std::string("personal-tab-") + kTabNames[indexPath.row];
    }
    return cell;
}

// The delegate hears of the tap before the selected index changes. A row without a tab does
// nothing.
void PersonageSlideVC::didSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& indexPath)
{
    const auto tabs = viewControllers();
    auto* item = rowAt(tabs, indexPath);
    if (!item)
        return;
    if (auto d = delegate().lock())
        d->slideSegmentDidSelectedViewController(view, **item);
    setSelectedIndex(indexPath.row);
    scrollToViewWithIndex(indexPath.row, false);
}
