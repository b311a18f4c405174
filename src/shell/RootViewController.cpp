/*
 * Builds the tabs from the list in the settings and lays a raised composer button over one of the
 * slots. Loading the view wires the selection callback, then initSubviews() asks tabFor() for a
 * screen per entry and places the button, and the start tasks run last. The button opens login or
 * the composer, depending on the login state. Each appearance also asks for the position, and the
 * first one starts the update watcher. Callbacks that use the controller check a weak pointer
 * before touching members, which needs the controller to be owned by a shared pointer.
 */
#include "shell/RootViewController.h"

#include "channels/tabs/PlateTableViewController.h"
#include "composer/composers/NewPostViewController.h"
#include "core/app/AppSettingActions.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/location/XNLocationManager.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "discover/navigation/HotNavigationController.h"
#include "discover/public/FirstLoadTasks.h"
#include "me/settings/AboutViewController.h"
#include "me/tab/MyTableViewController.h"
#include "uikit/screens/KRViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/browser/KRVUIWebViewController.h"
#include "web/site/KRSuperPVTabVC.h"

#include "account/login/NewLoginContoller.h"

#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/WebView.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The start tasks run for the first instance of the process only.
bool startTasksDone = false;

// An empty name and an unknown image both give a default image, so callers need no check of their
// own.
gfx::Image bundleImage(const std::string& name)
{
    return name.empty() ? gfx::Image() : gfx::Image::named(name).value_or(gfx::Image());
}

std::shared_ptr<ui::NavigationController> plainNavigation(std::shared_ptr<ui::ViewController> screen)
{
    return std::make_shared<ui::NavigationController>(std::move(screen));
}

// Presents `screen` in a plain navigation controller over `from`, with the back image as its left
// button, which runs the screen's own back().
template <typename Screen>
void presentWithBack(ui::ViewController& from, const std::shared_ptr<Screen>& screen, bool animated)
{
    // The screen owns its navigation item and so this button's action; a strong pointer in the
    // action would keep the screen alive in a cycle.
    std::weak_ptr<Screen> weak = screen;
    screen->navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        bundleImage(wire("3.0-返回副本.png")), [weak](ui::BarButtonItem&) {
            if (auto shown = weak.lock())
                shown->back();
        }));
    from.presentViewController(plainNavigation(screen), animated);
}

} // namespace

void RootViewController::registerScene()
{
    ScreenRouter::shared().registerRoute(
        kScene, [](const base::Json&) { return std::make_shared<RootViewController>(); },
        ScreenRouter::Framing::Bare);
}

void RootViewController::viewDidLoad()
{
    ui::TabBarController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    didSelect = [this, weak](ui::TabBarController&, size_t index) {
        if (weak.lock())
            tabBarControllerDidSelectViewController(index);
    };
    initSubviews();
    runStartTasksOnce();
}

void RootViewController::runStartTasksOnce()
{
    if (startTasksDone)
        return;
    // Set before the tasks start, so a second instance loading meanwhile does not start them
    // again. The reset hook puts the flag back to false.
    startTasksDone = true;
    base::registerReset(&startTasksDone, [] { startTasksDone = false; });
    discover::runFirstLoadTasksOnce();
    appsettingactions::requestJson();
}

// Returns the tab's navigation controller, or null for an id without a screen, which
// initSubviews() leaves out. Ids 1, 2 and 4 set only the screen and get a plain frame after the
// switch; 0 and 5 bring their own.
std::shared_ptr<ui::ViewController> RootViewController::tabFor(const KRTab& tab)
{
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::NavigationController> frame;
    switch (tab.ID) {
    case 0:
        frame = std::make_shared<HotNavigationController>();
        frame->setNavigationBarHidden(false);
        break;
    case 1:
        screen = std::make_shared<PlateTableViewController>(ui::TableViewStyle::Plain);
        break;
    case 2:
        screen = std::make_shared<MyTableViewController>(ui::TableViewStyle::Grouped);
        break;
    // Leaves before the title and images are set, so the entry's images go to the raised button
    // alone.
    case kComposerTabId: {
        auto placeholder = std::make_shared<KRViewController>();
        placeholder->view()->setBackgroundColor(ui::Color::white(1));
        frame = plainNavigation(placeholder);
        // Its slot belongs to the centre button.
        return frame;
    }
    case 4: {
        // The picture home; only a "kind_id" given as text names its channel.
        const base::Json* kindId = base::find(tab.page, "kind_id");
        // The text "12" gives "12"; a number 12 or a missing key gives an empty channel.
        const std::string channel
            = kindId && kindId->is_string() ? std::to_string(base::longLongValue(*kindId)) : std::string();
        screen = ScreenRouter::shared().make("KRWaterfallVC", base::Json{{"kind_id", channel}});
        if (!screen)
            return nullptr;
        break;
    }
    case 5: {
        auto web = std::make_shared<KRVUIWebViewController>(
            KRVUIWebParams{.webViewUrl = base::stringValue(tab.page, "url"),
                .showBall = base::boolValue(tab.page, "isShowBall"),
                .showTitle = base::boolValue(tab.page, "isShowTitle")});
        frame = plainNavigation(web);
        frame->setNavigationBarHidden(true);
        screen = web;
        break;
    }
    default:
        return nullptr;
    }
    if (screen && !frame)
        frame = plainNavigation(screen);
    // The tab screen's title, which a navigation controller's own title passes on to its page.
    // The service names its tabs; they read in the member's language where the tables hold the name.
    const std::string name = QLLocalizable::localizedString(tab.name);
    (screen ? screen : std::static_pointer_cast<ui::ViewController>(frame))->setTitle(name);
    frame->tabBarItem().setTitle(name);
    frame->tabBarItem().setImage(bundleImage(tab.imgName));
    frame->tabBarItem().setSelectedImage(bundleImage(tab.imgNameSelected));
    return frame;
}

void RootViewController::initSubviews()
{
    if (auto bar = standardTabBar())
        bar->tintColor = Tint::themeColorOrDefault();
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    movieWatch_ = HNPTabBarController::watchMovieFullscreen([this, weak](bool fullscreen) {
        if (weak.lock())
            isAutorotate_ = fullscreen;
    });

    // A local copy, which must outlive the button call at the end, since composerTab points into
    // it. An unset list counts as empty.
    const std::vector<KRTab> tabs = KRAppSetting::standardSetting()->tabs.value_or(std::vector<KRTab>());
    std::vector<std::shared_ptr<ui::ViewController>> screens;
    std::optional<size_t> composerSlot;
    const KRTab* composerTab = nullptr;
    for (const KRTab& tab : tabs) {
        auto screen = tabFor(tab);
        if (!screen)
            continue;
        if (tab.ID == kComposerTabId && !composerSlot) {
            // Counts the screens kept so far, not the entries: if the second of four entries gives
            // no screen, a composer in third place gets slot 1. Only the first composer entry gets
            // the button.
            composerSlot = screens.size();
            composerTab = &tab;
        }
        screens.push_back(std::move(screen));
    }
    const size_t count = screens.size();
    setViewControllers(std::move(screens));
    if (tabs.empty()) {
        BrintUtil::showMsg(localized("应用配置信息出错，请设置底部Tab！"), localized("提示"));
        return;
    }
    if (composerSlot)
        addButtonWithImage(bundleImage(composerTab->imgName), bundleImage(composerTab->imgNameSelected),
            count, *composerSlot);
}

// Puts the composer button over slot `index` of `numOfBtns`. The two divisors differ past five
// tabs: with width 360, six tabs and index 2, the button is 72 wide while a slot is 60, and its
// centre lies at 30 + 120 = 150. An index of five or more, or no tabs, adds nothing.
void RootViewController::addButtonWithImage(
    const gfx::Image& image, const gfx::Image& highlightImage, size_t numOfBtns, size_t index)
{
    if (index >= kMaxSlots || numOfBtns == 0)
        return;
    // At most five slots wide, but centred over its own tab's slot, which with six tabs is narrower:
    // counted as one of five it would cover the next tab's item.
    const double slots = static_cast<double>(std::min(numOfBtns, kMaxSlots));
    const double tabs = static_cast<double>(numOfBtns);
    // The bar at its own size first: the button's flexible margins would spread a later resize.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    auto bar = tabBar();
    const double width = view()->bounds().width();
    const double barHeight = bar->bounds().height();
    const double imageHeight = image.size().height;

    auto button = ui::Button::make(ui::ButtonType::Custom, {0, 0, width / slots, imageHeight});
    button->setAutoresizingMask(
        ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    button->setImage(Tint::imageWithDodurThemeColor(image), ui::StateNormal);
    button->setImage(Tint::imageWithDodurThemeColor(highlightImage), ui::StateHighlighted);
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    button->addTarget(ui::TouchUpInside, [this, weak](ui::Control&) {
        if (weak.lock())
            clickBtn();
    });
    // A picture taller than the bar sticks out above it with its lower edge on the bar's: height
    // 60 over a bar of 49 gives a raise of 5.5, a centre at 19 and a bottom at 49. A shorter
    // picture is centred.
    const double raise = std::max(0.0, imageHeight - barHeight) / 2;
    button->setCenter(
        {width / (2 * tabs) + static_cast<double>(index) * width / tabs, barHeight / 2 - raise});
    bar->addSubview(button);
    btn_ = button;
}

void RootViewController::clickBtn()
{
    auto self = sharedAs<ui::ViewController>();
    if (!BrintUtil::isLogined()) {
        NewLoginContoller::tologinWithVC(self);
        return;
    }
    auto composer = std::make_shared<NewPostViewController>();
    composer->setTitle(localized("发帖"));
    composer->hidesBottomBarWhenPushed = true;
    presentWithBack(*this, composer, false);
}

void RootViewController::viewDidAppear(bool animated)
{
    ui::TabBarController::viewDidAppear(animated);
    if (btn_)
        tabBar()->addSubview(btn_);
    // One watcher serves the controller however often it appears; the delegate is set before the
    // start, so an early answer finds it.
    if (!watcher_) {
        watcher_ = std::make_shared<UpdateSoftware>();
        watcher_->delegate = sharedAs<RootViewController>();
        watcher_->start();
        view()->addSubview(watcher_);
    }
    // Asked on each appearance. The callbacks write to the shared position and capture nothing, so
    // a late answer does not depend on the controller still being there.
    XNLocationManager::sharedXNLocationManager().getLocationCoordinate(
        [](const kits::Coordinate& coordinate) {
            LastPosition& settings = LastPosition::shared();
            settings.latitude = coordinate.latitude;
            settings.longitude = coordinate.longitude;
        },
        XNLocationManager::AddressBlock(
            [](const std::string& address) { LastPosition::shared().address = address; }));
}

void RootViewController::updateSoftwareDidClickedUpdateBtn()
{
    presentWithBack(*this, std::make_shared<AboutViewController>(), true);
}

// A tap on the tab already selected reloads its web page, but only while the KRSuperPVTabVC is on
// top of the stack; with another page pushed over it nothing reloads. A switch of tab just records
// the index. Either way the selected tab's badge is cleared.
void RootViewController::tabBarControllerDidSelectViewController(size_t index)
{
    if (index != oldIndex_) {
        oldIndex_ = index;
    } else if (auto navigation
        = std::dynamic_pointer_cast<ui::NavigationController>(selectedViewController())) {
        if (auto tab = std::dynamic_pointer_cast<KRSuperPVTabVC>(navigation->topViewController()))
            if (tab->webView())
                tab->webView()->reload();
    }
    if (auto selected = selectedViewController())
        selected->tabBarItem().setBadgeValue("");
}
