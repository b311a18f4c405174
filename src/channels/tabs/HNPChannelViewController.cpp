/*
 * Runs a two-page tab from the scroll offset and preIndex_, the page last arrived at. A tapped
 * title moves the indicator and scrolls the container; when the scroll ends,
 * scrollViewDidEndScrollingAnimation turns the offset into an index, stores it and builds that
 * page's view on first arrival. A swipe goes the other way: the index comes first and then selects
 * the title. Login and message notices refresh the placeholders and the message button. The menu
 * leads to scanning or creating a channel, and creating depends on a permission value kept until
 * the tab next appears.
 */
#include "channels/tabs/HNPChannelViewController.h"

#include "account/public/HNPNoLoginView.h"
#include "channels/follow/HNPFollowViewController.h"
#include "channels/tabs/KRPindaoKindView.h"
#include "channels/tabs/ShequPindaoKindVC.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"
#include "models/followed/PindaoCacher.h"
#include "web/routes/DiscoverRoutes.h"

#include "core/app/AppSettingDocument.h"
#include "core/app/KRAppSetting.h"
#include "core/app/NotifyNames.h"
#include "core/app/Permission.h"
#include "core/net/ApiUrl.h"
#include "core/stats/VLCollocInfoTool.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/HNPTitleButton.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/HNPExtension.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "kits/Analytics.h"
#include "kits/Camera.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTitlesHeight = 44;
constexpr double kIndicatorWidth = 32;
constexpr double kTitleAnimation = 0.25;
const ui::Color kPageBackground = ui::Color::rgb(239, 239, 239);

std::shared_ptr<ui::BarButtonItem> barItem(ui::BarButtonItem item)
{
    return std::make_shared<ui::BarButtonItem>(std::move(item));
}

} // namespace

std::shared_ptr<HNPChannelViewController> HNPChannelViewController::self()
{
    return sharedAs<HNPChannelViewController>();
}

// Any index but 0 gives the second page's name. The start and the end of a page view must carry
// the same name, so the logging calls in this class all take it from here.
std::string HNPChannelViewController::pageName(long index)
{
    return index != 0 ? "ShequPindaoKindVC" : "HNPFollowViewController";
}

void HNPChannelViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    offsetX_ = 0;
    // The order of these steps matters. The container loads its first page from the child
    // controllers, and the titles take their texts from the same children. Setting up the titles
    // ends by selecting the first one, which scrolls the container, so the container must exist by
    // then.
    setupNav();
    setupChildVcs();
    setupScrollView();
    setupTitlesView();
    addNotify();
    // A visitor, or a member who follows nothing, starts on the featured page.
    showPlaceholders();
    // A missing list counts the same as an empty one. Choosing the page comes last because it
    // needs both the titles and the container.
    const auto list = PindaoCacher::getPindaoList();
    if (!BrintUtil::isLogined() || !list || list->empty())
        clickFollowViewNoAnimate();
}

void HNPChannelViewController::setupNav()
{
    // The bar items belong to this controller's navigation item, so their handlers hold the tab
    // weakly; a strong pointer would form a cycle and keep the tab alive.
    std::weak_ptr<HNPChannelViewController> weak = self();
    auto menu = HNPExtension::itemWithImage(wire("更多_new.png"), wire("更多_new.png"),
        [weak] {
            if (auto tab = weak.lock())
                tab->tagClick();
        },
        {});
    auto spacer = HNPExtension::itemWithImage("", "", nullptr, {0, 0, 1, 0});
    auto search = HNPExtension::itemWithImage(wire("搜索_new.png"), wire("搜索_new.png"),
        [weak] {
            if (auto tab = weak.lock())
                tab->searchClick();
        },
        {});
    navigationItem().setRightBarButtonItems({barItem(menu), barItem(spacer), barItem(search)});
    // The button asks a visitor to log in, opens the message centre for a member and stays disabled
    // until the tab shows again.
    msgBtn_ = HNPMsgLeftTopBtn::installOn(*this, [](const std::shared_ptr<ui::ViewController>& from) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), from, ScreenRouter::How::Present);
    });
}

void HNPChannelViewController::setupChildVcs()
{
    // The order of adding fixes the page indexes: 0 for followed channels, 1 for featured ones.
    // pageName, the title buttons and the frames in the container all count on it, so a reordering
    // must change them together.
    followView_ = std::make_shared<HNPFollowViewController>();
    followView_->setTitle(localized("关注"));
    addChildViewController(followView_);
    shequKindVc_ = std::make_shared<ShequPindaoKindVC>();
    shequKindVc_->setTitle(localized("精选"));
    addChildViewController(shequKindVc_);
}

void HNPChannelViewController::setupScrollView()
{
    scrollView_ = std::make_shared<ui::ScrollView>(view()->bounds());
    scrollView_->setBackgroundColor(kPageBackground);
    scrollView_->setDelegate(self());
    scrollView_->pagingEnabled = true;
    scrollView_->bounces = false;
    // Two pages wide; the zero height leaves nothing to scroll vertically.
    scrollView_->setContentSize({2 * view()->bounds().width(), 0});
    view()->addSubview(scrollView_);
    // Called by hand because no scroll has happened yet. The offset gives index 0, equal to
    // preIndex_, so nothing is uploaded or reloaded; the call just loads the first page's view and
    // sets the placeholders.
    scrollViewDidEndScrollingAnimation(*scrollView_);
}

void HNPChannelViewController::setupTitlesView()
{
    // The design's width of a title; a longer word (English, Tibetan) widens its own title instead of
    // losing its end.
    const double designWidth = QuilTools::isTBLanguage() ? 50 : 40;
    // For a width of 40 the gap is 0.4 * 40 / 3, about 5.33. Two titles and three gaps then make
    // 80 + 16 = 96, the final x and the width of the title view.
    const double gap = 0.4 * designWidth / 3;
    const double height = 0.7 * kTitlesHeight;
    const auto& pages = childViewControllers();
    std::weak_ptr<HNPChannelViewController> weak = self();
    double x = gap;
    for (const auto& page : pages) {
        auto button = std::make_shared<HNPTitleButton>(ui::Rect{x, kTitlesHeight / 8, designWidth, height});
        button->setTitle(page->title(), ui::StateNormal);
        // The button is measured after its title is set, and the 2 extra points leave room beyond
        // the rounded-up text width. A short word keeps the design width.
        const double width = std::max(designWidth, std::ceil(button->sizeThatFits({}).width) + 2);
        button->setFrame({x, kTitlesHeight / 8, width, height});
        x += width + gap;
        button->addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
            if (auto tab = weak.lock())
                tab->titleClick(static_cast<HNPTitleButton&>(control));
        });
        titleButtons_.push_back(button);
    }
    // Made only after the loop, since its width is the sum of the titles' real widths and the
    // gaps.
    titlesView_
        = std::make_shared<ui::View>(ui::Rect{(view()->bounds().width() - x) / 2, 0, x, kTitlesHeight});
    navigationItem().setTitleView(titlesView_);
    for (const auto& button : titleButtons_)
        titlesView_->addSubview(button);

    auto& first = *titleButtons_.front();
    // This is a starting width only: selecting a title sets the indicator to kIndicatorWidth. It
    // sits at 44 - 6 - 2 = 36 from the top.
    first.titleLabel()->sizeToFit();
    const double indicatorWidth = first.titleLabel()->frame().width();
    titleBottomView_ = std::make_shared<ui::View>(ui::Rect{0, kTitlesHeight - 6 - 2, indicatorWidth, 2});
    titleBottomView_->setBackgroundColor(titleButtons_.back()->titleColorForState(ui::StateSelected));
    HNPExtension::setCenterX(*titleBottomView_, HNPExtension::centerX(first));
    titlesView_->addSubview(titleBottomView_);

    // The line is meant for the whole bar, not just the titles, so it starts 200 points left of
    // the title view and reaches far past its right edge.
    auto line = std::make_shared<ui::View>(
        ui::Rect{-200, kTitlesHeight - 0.5, ui::Screen::main().size().width + 200, 0.5});
    line->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    titlesView_->addSubview(line);

    // Selection comes last because selectTitle moves titleBottomView_ and scrolls the container.
    titleClick(first);
}

void HNPChannelViewController::addNotify()
{
    auto& centre = base::NotificationCenter::defaultCenter();
    // The notification centre outlives any one screen, so its blocks hold the tab weakly and do
    // nothing once it is gone.
    std::weak_ptr<HNPChannelViewController> weak = self();
    loginObserver_ = centre.addObserver(NotifyNames::kUserLoginStatus, [weak](const base::Notification&) {
        if (auto tab = weak.lock())
            tab->setupDidLoginVc();
    });
    msgObserver_ = centre.addObserver(NotifyNames::kUserMsgStatus, [weak](const base::Notification&) {
        if (auto tab = weak.lock())
            tab->updateRedLabel();
    });
}

void HNPChannelViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    HNPMsgLeftTopBtn::screenWillAppear(*this);
    // Forgets the permission, so the first attempt to create a channel after each appearance asks
    // the service again.
    userPm_ = kPmNotAsked;
}

void HNPChannelViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    VLCollocInfoTool::defaultManager().starLogPageView(pageName(preIndex_));
}

void HNPChannelViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // preIndex_ follows taps and swipes alike, so the view ended here is that of the page last
    // arrived at.
    VLCollocInfoTool::defaultManager().endLogPageView(pageName(preIndex_));
}

void HNPChannelViewController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    if (!scrollView_)
        return;
    // The pages lay themselves out for the whole screen, under the navigation and tab bars, so the
    // container spans the window whatever space the bars leave this view.
    ui::Rect frame = view()->bounds();
    if (auto window = view()->window()) {
        // The view's place in the window tells how far to move the container up. A view starting
        // 64 points down gets a container at y = -64 with the window's full height, so both tops
        // coincide. Without a window the view's own bounds serve.
        const ui::Rect shown = view()->convertRectTo(view()->bounds(), window.get());
        frame = {0, -shown.minY(), frame.width(), window->bounds().height()};
    }
    // An unchanged frame is not set again, which spares the container needless layout work.
    if (!(scrollView_->frame() == frame))
        scrollView_->setFrame(frame);
    const ui::Size size = frame.size;
    scrollView_->setContentSize({2 * size.width, 0});
    const auto& pages = childViewControllers();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Pages not loaded yet are passed over, so that layout does not build them early; they get
        // their frame on first arrival.
        if (pages[i]->isViewLoaded())
            pages[i]->view()->setFrame({static_cast<double>(i) * size.width, 0, size.width, size.height});
    }
    // The shown page stays in place.
    const double x = static_cast<double>(preIndex_) * size.width;
    // A page's offset depends on the width: page 1 sits at 375 in a width of 375 and at 667 after
    // a turn to 667. A scroll under the finger or still slowing down is left alone, or the page
    // would jump.
    if (scrollView_->contentOffset().x != x && !scrollView_->isDragging() && !scrollView_->isDecelerating())
        scrollView_->setContentOffset({x, scrollView_->contentOffset().y});
}

void HNPChannelViewController::updateRedLabel()
{
    if (msgBtn_)
        msgBtn_->refreshRedLabel();
}

// After a login or logout the page is normally unchanged, so the scroll-end handler skips its
// upload and reload and just sets the placeholders for the new state.
void HNPChannelViewController::setupDidLoginVc()
{
    updateRedLabel();
    if (scrollView_)
        scrollViewDidEndScrollingAnimation(*scrollView_);
}

void HNPChannelViewController::showPlaceholders()
{
    if (!followView_)
        return;
    // Either view may not exist yet, so each is checked. This runs again once the followed page
    // has loaded.
    if (auto noLogin = followView_->noLoginView())
        noLogin->setHidden(BrintUtil::isLogined());
    if (auto noFollow = followView_->noFollowView()) {
        const auto list = PindaoCacher::getPindaoList();
        // No list at all shows the view, as an empty list does; one followed channel is enough to
        // hide it.
        noFollow->setHidden(list && !list->empty());
    }
}

void HNPChannelViewController::titleClick(HNPTitleButton& button)
{
    selectTitle(button, true);
}

void HNPChannelViewController::clickFollowView()
{
    // Index 1 is the featured page, which is where the followed page's empty view sends the
    // member.
    if (titleButtons_.size() > 1)
        titleClick(*titleButtons_[1]);
}

void HNPChannelViewController::clickFollowViewNoAnimate()
{
    if (titleButtons_.size() > 1)
        selectTitle(*titleButtons_[1], false);
}

void HNPChannelViewController::selectTitle(HNPTitleButton& button, bool animated)
{
    // The old title is cleared before the new one is set, so tapping the title already selected
    // leaves it selected.
    if (auto previous = selectedTitleButton_.lock())
        previous->setSelected(false);
    button.setSelected(true);
    selectedTitleButton_ = std::static_pointer_cast<HNPTitleButton>(button.shared_from_this());
    if (auto dot = button.redView())
        dot->setHidden(true);

    auto indicator = titleBottomView_;
    const double centre = HNPExtension::centerX(button);
    // The block captures the indicator and a plain number instead of the tab, so the animation
    // needs nothing else from this object.
    auto place = [indicator, centre] {
        ui::Rect frame = indicator->frame();
        frame.size.width = kIndicatorWidth;
        indicator->setFrame(frame);
        HNPExtension::setCenterX(*indicator, centre);
    };
    if (animated)
        ui::View::animate(kTitleAnimation, place);
    else
        place();

    // The page index is the button's position in titleButtons_, found by address. The buttons were
    // made from the child controllers in order, so both lists share indexes.
    long index = 0;
    for (std::size_t i = 0; i < titleButtons_.size(); ++i) {
        if (titleButtons_[i].get() == &button)
            index = static_cast<long>(i);
    }
    const ui::Point offset{
        static_cast<double>(index) * view()->bounds().width(), scrollView_->contentOffset().y};
    // The animated flag covers the indicator alone; the container scrolls with animation in both
    // cases. preIndex_ is not touched here: it changes when the scroll-end handler reads the final
    // offset.
    scrollView_->setContentOffset(offset, true);
}

void HNPChannelViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView)
{
    const double width = scrollView.bounds().width();
    // Truncation counts a page only once it is fully reached: in a width of 375, offset 374 gives
    // 0 and 375 gives 1. A zero width, before layout, gives page 0 instead of a division by zero.
    const long index = width > 0 ? static_cast<long>(std::trunc(scrollView.contentOffset().x / width)) : 0;
    // The rest of this block is for a real change of page. Repeated calls for the same page, as
    // after a swipe or a login, must not upload again.
    if (index != preIndex_) {
        kits::ProgressHUD::dismiss();
        PindaoCacher::uploadToNetwork();
        preIndex_ = index;
        // The delayed blocks may run after the tab is gone, so they hold the pages weakly.
        std::weak_ptr<HNPFollowViewController> followed = followView_;
        std::weak_ptr<ShequPindaoKindVC> featured = shequKindVc_;
        base::after(kLocalReloadDelay, [followed, featured] {
            if (auto page = followed.lock())
                page->loadLoaclData();
            if (auto page = featured.lock(); page && page->pkView())
                page->pkView()->reloadRightTable();
        });
        // Each change schedules its own request, so two changes within ten seconds lead to two.
        base::after(kListRequestDelay, [followed] {
            if (auto page = followed.lock())
                page->requestData();
        });
    }
    showPlaceholders();

    const auto& pages = childViewControllers();
    // A page is built and added once, when it is first reached; the loaded check keeps later
    // arrivals from adding it again.
    if (index >= 0 && index < static_cast<long>(pages.size()) && !pages[index]->isViewLoaded()) {
        auto page = pages[index]->view();
        page->setFrame(scrollView.bounds());
        scrollView.addSubview(page);
        if (index == 0) {
            // The empty view is looked up only after the page has loaded. The placeholders are
            // then set a second time, because the earlier call skips views that do not exist.
            if (auto noFollow = followView_->noFollowView())
                noFollow->delegate = self();
            showPlaceholders();
        }
    }
}

void HNPChannelViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    // This must run first: it brings preIndex_ up to date, and the title to select is read from
    // there.
    scrollViewDidEndScrollingAnimation(scrollView);
    const long index = preIndex_;
    if (index >= 0 && index < static_cast<long>(titleButtons_.size()))
        titleClick(*titleButtons_[index]);
    // offsetX_ holds the page of the last logged swipe, so a swipe ending on that page logs
    // nothing. With two pages, 1 - index is the other one: arriving at 1 ends the view of page 0
    // and starts that of page 1.
    if (index != offsetX_) {
        offsetX_ = index;
        auto& collector = VLCollocInfoTool::defaultManager();
        collector.endLogPageView(pageName(1 - index));
        collector.starLogPageView(pageName(index));
    }
}

void HNPChannelViewController::tagClick()
{
    base::Json entries = base::Json::array();
    // The entry for creating is left out under the limit; scanning is offered in either case.
    if (!appsetting::sd_isCreatePindaoLimit())
        entries.push_back(
            {{"title", localized("创建") + KRAppSetting::standardSetting()->pindaoName}, {"image", ""}});
    entries.push_back({{"title", localized("扫一扫")}, {"image", ""}});
    std::make_shared<PostManagerView>(std::move(entries), self())->show();
}

void HNPChannelViewController::searchClick()
{
    auto search = ScreenRouter::shared().make(routes::kSearch, base::Json::object());
    auto nav = navigationController();
    // Both are needed: the route may yield no screen, and the tab may stand outside a navigation
    // controller.
    if (!search || !nav)
        return;
    search->view()->setBackgroundColor(kPageBackground);
    nav->pushViewController(search, true);
}

void HNPChannelViewController::postManagerView(PostManagerView&, const std::string& selectedButtonTitle)
{
    // Choices come back as title text. Scanning is matched whole, but the create entry has the
    // channel word appended to it, so only its beginning is compared. Both sides must use the same
    // localized keys as tagClick.
    if (selectedButtonTitle == localized("扫一扫"))
        scan();
    else if (selectedButtonTitle.starts_with(localized("创建")))
        create();
}

void HNPChannelViewController::scan()
{
    kits::Analytics::shared().event("click_event", {{"name", "TO_SCAN"}});
    using Status = kits::Camera::AuthorizationStatus;
    const Status status = kits::Camera::shared().authorizationStatus();
    // Only a refusal or a restriction stops here. A member who has not been asked yet goes on to
    // the scanner too.
    if (status != Status::Restricted && status != Status::Denied) {
        // The tab passes itself along as the receiver of the scanned text, which arrives in
        // scanViewController.
        ScreenRouter::shared().open(
            discover::kScannerRoute, {self(), {}}, sharedController(), ScreenRouter::How::Present);
        return;
    }
    // The sentence is joined from two localized halves with the app's display name between them,
    // so a translation must fit that order.
    const std::string message = localized("请在iPhone的\"设置->隐私->相机\"选项中,允许")
        + base::Bundle::main().infoString("CFBundleDisplayName") + localized("\"访问您的相机.");
    ui::AlertView::make(localized("相机权限受限"), message, {}, localized("好的"))->show();
}

void HNPChannelViewController::create()
{
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), self(), ScreenRouter::How::Present);
        return;
    }
    kits::Analytics::shared().event("click_event", {{"name", "TO_CREATE_CHANNEL"}});
    // An answer received since the tab appeared is used again without another request.
    if (userPm_ != kPmNotAsked) {
        creatChannel();
        return;
    }
    ActionRequest::send(
        requestScope(), FetchUserPm{BrintUtil::getUdidStr()}, [this](const ActionResult<KrvUserPm>& result) {
            // A reply without a permission value grants nothing.
            const auto pm = result.isDone() && result.data().ret ? permission::readText(result.data().pm)
                                                                 : std::nullopt;
            // userPm_ stays at kPmNotAsked here, so the next attempt asks again instead of reusing
            // a failed answer.
            if (!pm)
                return;
            userPm_ = *pm;
            creatChannel();
        });
}

// Callers must have stored the permission first. Only 0 opens the creation screen; other values,
// kPmNotAsked included, show the refusal.
void HNPChannelViewController::creatChannel()
{
    if (userPm_ == 0) {
        ScreenRouter::shared().open(routes::kCreateChannelKinds, base::Json::object(), self());
        return;
    }
    BrintUtil::showMsg(localized("暂无创建权限"), localized("提示"));
}

void HNPChannelViewController::scanViewController(ScanScreen& scanner, const std::string& text)
{
    // The tab does not interpret the text; it hands it back to the scanner, with itself as the
    // screen to continue from.
    scanner.showResult(text, self());
}
