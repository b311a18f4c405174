/*
 * Pages between channel screens under a scrolling bar of titles, with a button that opens an
 * editor for the channel list. The order of viewControllers_ ties it together: page i has the
 * title button tagged i and sits at i page widths in the slide view. A tapped title selects its
 * page and scrolls there; a swipe arrives in scrollViewDidScroll, which recolours the titles and
 * selects. A page becomes a child when first selected. Whoever replaces the list must detach the
 * old pages, then call reset to rebuild selection and titles.
 */
#include "discover/navigation/KRVSlideSegmentController.h"

#include "discover/entries/HotActivityPindaoTableVC2.h"

#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/TextMeasure.h"
#include "kits/ProgressHUD.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

#include <cmath>

namespace {

const ui::Color kBarColour = ui::Color::rgb(225, 226, 229);
const ui::Color kTitleColour = ui::Color::rgb(125, 129, 135);

ui::Color selectedBackground()
{
    // Read on each call, so a changed theme colour shows the next time a title is coloured.
    return KRAppSetting::standardSetting()->themeColor.value_or(ui::Color::rgb(255, 102, 0));
}

// Maps a channel id to a new screen, or to null when it has none. "250" gives the general list
// with pindaoId "250", while "3" and "57" give null.
std::shared_ptr<ui::ViewController> pageFor(const NaviPindao& item)
{
    const std::string id = item.ID.value_or("");
    auto& router = ScreenRouter::shared();
    if (id == "1")
        return router.make(routes::kHotDotList, base::Json::object());
    if (id == "2")
        return router.make(routes::kHotNewInteraction, base::Json::object());
    if (id == "3")
        return nullptr;
    if (id == "-1")
        return std::make_shared<HotActivityPindaoTableVC2>();
    if (id == "0")
        return router.make(routes::kHotPhotoList, base::Json::object());
    if (base::longLongValue(base::Json(id)) >= 100)
        return router.make(routes::kHotGeneralList, base::Json{{"pindaoId", id}});
    return nullptr;
}

} // namespace

KRVSlideSegmentController::KRVSlideSegmentController(
    std::vector<std::shared_ptr<ui::ViewController>> viewControllers, ui::EdgeInsets indicatorInsets,
    std::weak_ptr<KRVSlideSegmentDelegate> delegate)
    : viewControllers_(std::move(viewControllers))
    , delegate_(std::move(delegate))
    , indicatorInsets_(indicatorInsets)
{
}

// Channels without a page are left out, so an index into the result need not match the index in
// items. The title set here is the one the bar later measures and shows.
std::vector<std::shared_ptr<ui::ViewController>> KRVSlideSegmentController::vcArrByArr(
    const NaviPindao::List& items)
{
    std::vector<std::shared_ptr<ui::ViewController>> pages;
    for (const auto& item : items)
        if (auto page = pageFor(item)) {
            page->setTitle(item.name.value_or(""));
            pages.push_back(std::move(page));
        }
    return pages;
}

std::shared_ptr<ui::ScrollView> KRVSlideSegmentController::segmentBar()
{
    if (!segmentBar_) {
        segmentBar_ = std::make_shared<ui::ScrollView>();
        segmentBar_->showsHorizontalScrollIndicator = false;
        segmentBar_->showsVerticalScrollIndicator = false;
        segmentBar_->bounces = false;
        segmentBar_->setBackgroundColor(kBarColour);
        segmentBar_->accessibilityIdentifier = "navi-titles";
        // setSegmentBarTitle returns at once while segmentBar_ is null, so the bar must be
        // assigned before this call. Titles asked for before the bar existed are made here.
        setSegmentBarTitle();
    }
    return segmentBar_;
}

std::shared_ptr<ui::ScrollView> KRVSlideSegmentController::slideView()
{
    if (!slideView_) {
        slideView_ = std::make_shared<ui::ScrollView>();
        slideView_->pagingEnabled = true;
        slideView_->bounces = false;
        slideView_->showsHorizontalScrollIndicator = false;
        slideView_->showsVerticalScrollIndicator = false;
        slideView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        // Without this delegate a swipe would move the pages but leave the title colours and
        // selectedIndex_ behind.
        slideView_->setDelegate(sharedAs<ui::ScrollViewDelegate>());
    }
    return slideView_;
}

void KRVSlideSegmentController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    setupSubviews();
    // setViewControllers may have attached the first page before the views were laid out; it is
    // then only selected again, and viewDidLayoutSubviews corrects its frame.
    reset();
}

void KRVSlideSegmentController::setupSubviews()
{
    auto root = view();
    const double width = root->bounds().width();
    auto bar = segmentBar();
    bar->setFrame({0, 0, width - 32, kBarHeight});
    root->addSubview(bar);
    auto slide = slideView();
    slide->setFrame({0, kBarHeight, width, root->bounds().height() - kBarHeight});
    root->addSubview(slide);
    root->setBackgroundColor(ui::Color::white(1));

    // Made once, because closing the editor runs this method again and the button must not gain a
    // second target.
    if (!selectPindaoBtnBg_) {
        selectPindaoBtnBg_ = std::make_shared<ui::ImageView>();
        selectPindaoBtnBg_->setImage(gfx::Image::named(wire("点击向上收起bg.png")).value_or(gfx::Image()));
        selectPindaoBtn_ = ui::Button::make();
        selectPindaoBtn_->setImage(
            gfx::Image::named(wire("点击向下展开.png")).value_or(gfx::Image()), ui::StateNormal);
        selectPindaoBtn_->setImage(
            gfx::Image::named(wire("点击向上收起.png")).value_or(gfx::Image()), ui::StateSelected);
        selectPindaoBtn_->setImageEdgeInsets({-10, 10, 0, 0});
        selectPindaoBtn_->accessibilityIdentifier = "navi-expand";
        std::weak_ptr<ui::ViewController> weak = sharedController();
        selectPindaoBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<KRVSlideSegmentController>(weak.lock()))
                self->clickedSelectPindaoBtn();
        });
    }
    // The button fills the strip beside the bar and overlaps the bar's end. At width 320 the bar
    // ends at 288, the background starts at 282 and is 38 wide, and the button starts at 276 and
    // is 44 wide.
    const double barEnd = bar->frame().maxX();
    selectPindaoBtnBg_->setFrame({barEnd - 6, 0, width - (barEnd - 6), kBarHeight});
    selectPindaoBtn_->setFrame({barEnd - 12, 0, width - (barEnd - 12), kBarHeight + 12});
    root->addSubview(selectPindaoBtnBg_);
    root->addSubview(selectPindaoBtn_);
}

void KRVSlideSegmentController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    auto slide = slideView();
    slide->setContentSize(
        {view()->bounds().width() * static_cast<double>(viewControllers_.size()), slide->bounds().height()});
}

void KRVSlideSegmentController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    // The view takes its size after loading: the bar, the pages and their offset follow it.
    const ui::Rect bounds = view()->bounds();
    auto slide = slideView();
    const ui::Rect wanted{0, kBarHeight, bounds.width(), bounds.height() - kBarHeight};
    segmentBar()->setFrame({0, 0, bounds.width() - 32, kBarHeight});
    slide->setFrame(wanted);
    // Only attached pages are touched, since view() would load the screens of pages not yet
    // visited. Those get their frame in setSelectedIndex.
    for (size_t i = 0; i < viewControllers_.size(); ++i)
        if (viewControllers_[i]->parentViewController().get() == this)
            viewControllers_[i]->view()->setFrame(
                {static_cast<double>(i) * wanted.width(), 0, wanted.width(), wanted.height()});
    slide->setContentSize({wanted.width() * static_cast<double>(viewControllers_.size()), wanted.height()});
    // The offset is in points, so a new width needs a new offset: page 2 goes from 640 to 828 when
    // the width changes from 320 to 414. This follows the frame and content size it relies on.
    if (selectedIndex_ != kNoSelection)
        scrollToViewWithIndex(selectedIndex_, false);
    const double barEnd = segmentBar_->frame().maxX();
    selectPindaoBtnBg_->setFrame({barEnd - 6, 0, bounds.width() - (barEnd - 6), kBarHeight});
    selectPindaoBtn_->setFrame({barEnd - 12, 0, bounds.width() - (barEnd - 12), kBarHeight + 12});
}

void KRVSlideSegmentController::colourTitle(NaviButton& button, bool selected) const
{
    button.lab()->setTextColor(selected ? ui::Color::white(1) : kTitleColour);
    button.lab()->setBackgroundColor(selected ? selectedBackground() : kBarColour);
}

void KRVSlideSegmentController::setSegmentBarTitle()
{
    auto bar = segmentBar_;
    if (!bar)
        return;
    // The old buttons carry tags for the earlier list and would lie under the new ones.
    for (const auto& button : titles_)
        button->removeFromSuperview();
    titles_.clear();
    const gfx::Font font = gfx::Font::systemFont(15);
    // Asking for view() before it is loaded would load it, so a fixed limit is used until then.
    const double limit = isViewLoaded() ? view()->bounds().width() : 1000;
    double x = 4;
    for (size_t i = 0; i < viewControllers_.size(); ++i) {
        const std::string title = viewControllers_[i]->title();
        // A title measured at 30 gets a button 50 wide; starting at 4, it puts the next button at
        // 54.
        const double width = gfx::measureText(title, font, {limit, 0}).width + 20;
        auto button = std::make_shared<NaviButton>(ui::Rect{x, 0, width, kBarHeight});
        button->accessibilityIdentifier = "navigation-channel-name";
        button->setGapEdgeInsets({6, 4, 6, 4});
        button->setTitle(title);
        button->setTag(static_cast<int>(i));
        // Matches reset, which selects page 0 before it calls this; with another page selected the
        // colour would not fit until the next scroll.
        colourTitle(*button, i == 0);
        // The button is held in titles_, so a strong capture would make the controller own itself.
        std::weak_ptr<ui::ViewController> weak = sharedController();
        button->addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
            if (auto self = std::static_pointer_cast<KRVSlideSegmentController>(weak.lock()))
                self->clickedBtn(control.tag());
        });
        bar->addSubview(button);
        titles_.push_back(button);
        x += width;
    }
    bar->setContentSize({x, kBarHeight});
}

void KRVSlideSegmentController::setViewControllers(
    std::vector<std::shared_ptr<ui::ViewController>> viewControllers)
{
    for (const auto& page : viewControllers_) {
        // The check keeps view() from loading a page that was never shown just to remove it.
        if (page->isViewLoaded())
            page->view()->removeFromSuperview();
        page->removeFromParentViewController();
    }
    viewControllers_ = std::move(viewControllers);
    reset();
}

std::shared_ptr<ui::ViewController> KRVSlideSegmentController::selectedViewController() const
{
    if (selectedIndex_ < 0 || static_cast<size_t>(selectedIndex_) >= viewControllers_.size())
        return nullptr;
    return viewControllers_[static_cast<size_t>(selectedIndex_)];
}

// Attaches the page if needed and records the index, but neither scrolls nor recolours; callers
// see to that. Repeated calls for one index, as during a swipe, end at the first check.
void KRVSlideSegmentController::setSelectedIndex(int index)
{
    if (index == selectedIndex_)
        return;
    // Without pages nothing is selected: the bar stays empty.
    if (index < 0 || static_cast<size_t>(index) >= viewControllers_.size())
        return;
    auto page = viewControllers_[static_cast<size_t>(index)];
    // Once attached, a page stays in the slide view while others are selected, so coming back to
    // it only changes the index. The child is added before its view and told of the move
    // afterwards.
    if (!page->parentViewController()) {
        addChildViewController(page);
        auto slide = slideView();
        const ui::Rect bounds = slide->bounds();
        page->view()->setFrame({index * bounds.width(), 0, bounds.width(), bounds.height()});
        slide->addSubview(page->view());
        page->didMoveToParentViewController(this);
    }
    selectedIndex_ = index;
}

void KRVSlideSegmentController::scrollToViewWithIndex(int index, bool animated)
{
    auto slide = slideView();
    slide->setContentOffset({index * slide->bounds().width(), 0}, animated);
}

void KRVSlideSegmentController::reset()
{
    // Clearing the index gets setSelectedIndex(0) past its same-index check; otherwise page 0 of a
    // new list would stay unattached when page 0 was already selected.
    selectedIndex_ = kNoSelection;
    setSelectedIndex(0);
    scrollToViewWithIndex(0, false);
    setSegmentBarTitle();
    if (segmentBar_)
        segmentBar_->setContentOffset({0, 0}, false);
}

void KRVSlideSegmentController::clickedBtn(int tag)
{
    if (tag < 0 || static_cast<size_t>(tag) >= viewControllers_.size())
        return;
    // The listener is told first, so selectedViewController() still gives the page being left. It
    // is also told when the current title is tapped.
    if (auto listener = delegate_.lock())
        listener->slideSegment(*segmentBar(), *viewControllers_[static_cast<size_t>(tag)]);
    setSelectedIndex(tag);
    // The titles are not recoloured here; that happens when the scroll reaches
    // scrollViewDidScroll.
    scrollToViewWithIndex(tag, false);
}

void KRVSlideSegmentController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (&scrollView != slideView_.get())
        return;
    const double contentWidth = scrollView.contentSize().width;
    if (contentWidth <= 0 || titles_.empty())
        return;
    // Rounding up attaches the page on the right as soon as it begins to show: with three pages of
    // 320, offset 330 gives 330 / 960 * 3 = 1.03, so index 2. Going back, offset 310 still gives
    // 1, and page 0 is selected only at offset 0.
    const double fraction
        = scrollView.contentOffset().x / contentWidth * static_cast<double>(viewControllers_.size());
    const long index = static_cast<long>(std::ceil(fraction));
    // The previously coloured title is not tracked, so all are reset before one is marked.
    for (const auto& button : titles_)
        colourTitle(*button, false);
    if (index >= 0 && static_cast<size_t>(index) < titles_.size()) {
        auto& title = titles_[static_cast<size_t>(index)];
        colourTitle(*title, true);
        auto bar = segmentBar();
        // The bar starts at the view's left edge, so view coordinates compare directly with its
        // width. In a bar 288 wide, a title ending at 310 adds 22 to the offset, and one starting
        // at -15 takes 15 off.
        const ui::Rect shown = bar->convertRectTo(title->frame(), view().get());
        const ui::Point offset = bar->contentOffset();
        if (shown.maxX() > bar->frame().width())
            bar->setContentOffset({offset.x + shown.maxX() - bar->frame().width(), 0}, true);
        else if (shown.x() < 0)
            bar->setContentOffset({offset.x + shown.x(), 0}, true);
        setSelectedIndex(static_cast<int>(index));
    }
}

void KRVSlideSegmentController::hudShowTextOnly(const std::string& text)
{
    // Shown over the navigation controller's view when there is one, otherwise over this page's
    // own view.
    auto nav = navigationController();
    auto hud = kits::ProgressHUD::showHUDAddedTo(nav ? nav->view() : view(), true);
    hud->setMode(kits::ProgressHUD::Mode::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->hide(true, 3);
}

// Toggles on the button's selected state: one tap opens the editor, the next applies the edited
// list and closes it. While the stored display list is empty, a tap only shows a message.
void KRVSlideSegmentController::clickedSelectPindaoBtn()
{
    if (NaviPindao::unarchiverDisplayList().empty()) {
        hudShowTextOnly(localized("没有读取到数据"));
        return;
    }
    auto root = view();
    if (!selectPindaoBtn_->isSelected()) {
        selectPindaoBtn_->setSelected(true);
        managerView_ = std::make_shared<ManagerHotDotPindaoView>(root->bounds());
        managerView_->accessibilityIdentifier = "navi-editor";
        root->addSubview(managerView_);
        managerView_->show();
        // The editor covers the whole view, so the button that closes it must be raised above it
        // again.
        root->bringSubviewToFront(selectPindaoBtnBg_);
        root->bringSubviewToFront(selectPindaoBtn_);
        return;
    }
    selectPindaoBtn_->setSelected(false);
    // The edited list is read while the editor still exists; the editor is dropped at the end.
    const NaviPindao::List edited
        = managerView_ ? managerView_->getNewList() : NaviPindao::unarchiverDisplayList();
    auto pages = vcArrByArr(edited);
    for (const auto& page : viewControllers_) {
        if (page->isViewLoaded())
            page->view()->removeFromSuperview();
        page->removeFromParentViewController();
    }
    viewControllers_ = std::move(pages);
    if (slideView_)
        slideView_->removeFromSuperview();
    // With the pointer cleared, setupSubviews gets a fresh slide view from slideView(), and reset
    // attaches the new first page to it.
    slideView_.reset();
    setupSubviews();
    reset();
    // reset does not size the content, and the new slide view has missed viewWillAppear, so its
    // width per page is set here.
    slideView()->setContentSize({root->bounds().width() * static_cast<double>(viewControllers_.size()),
        slideView()->bounds().height()});
    if (managerView_)
        managerView_->removeFromSuperview();
    managerView_.reset();
}
