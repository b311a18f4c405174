/*
 * Turns the tab list of the settings into the root's screens and the row of buttons that selects
 * them. Most tabs get their screen at once; a channel tab reserves a slot and is filled from a
 * cached record or, later, from a request. The screens in slots_ and the names and icons for the
 * bar are kept in the same order, because button i selects screen i. The buttons are therefore
 * made only when no channel request is pending.
 */
#include "shell/HNPTabBarController.h"

#include "shell/HNPTempTabBar.h"
#include "uikit/screens/HNPNavigationController.h"
#include "web/browser/KRVUIWebViewController.h"

#include "account/login/NewLoginContoller.h"
#include "channels/lists/HotPhotoPindaoTableVC.h"
#include "channels/tabs/HNPChannelViewController.h"
#include "core/app/AppSettingActions.h"
#include "core/app/ChannelKind.h"
#include "core/app/CommunitySite.h"
#include "core/app/KRAPPObject.h"
#include "core/app/KRAppSetting.h"
#include "core/net/KRVUrlCacher.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "discover/entries/HNPFindViewController.h"
#include "discover/entries/HotActivityPindaoTableVC2.h"
#include "discover/recommend/HNPHotViewController.h"
#include "me/tab/MyTableViewController.h"
#include "messaging/public/HNPMsgLeftTopBtn.h"
#include "models/channels/ChannelActions.h"
#include "posts/hot/HotDotPindaoTableVC.h"
#include "posts/hot/HotNewInteractionTableVC.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/HNPExtension.h"
#include "uikit/support/Tint.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Factories.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TabBarItem.h"
#include "ui/Window.h"

namespace {

// File names only; iconsForTab() loads the images, and only when no cached image takes their
// place.
struct BuiltInIcons {
    const char* normal;
    const char* selected;
};

// Tab ids 0 to 3: recommend, channels, discover, me.
constexpr BuiltInIcons kBuiltInIcons[] = {
    {wire("3.0_new_推荐.png"), wire("3.0_new_推荐2.png")},
    {wire("3.0_new_频道.png"), wire("3.0_new_频道2.png")},
    {wire("3.0_new_发现.png"), wire("3.0_new_发现2.png")},
    {wire("3.0_new_我的.png"), wire("3.0_new_我的2.png")},
};

// Ids below this one index kBuiltInIcons directly. This id itself stands for a tab whose content
// is chosen from its URL.
constexpr long kCustomTabId = 4;

// An empty or unknown name gives an empty image instead of an error; setupChildVc() is regularly
// called with empty names.
gfx::Image tabImage(const std::string& name)
{
    if (name.empty())
        return {};
    return gfx::Image::named(name).value_or(gfx::Image());
}

} // namespace

HNPTabBarController::HNPTabBarController()
{
    // The seam through which the core finds the root's buttons.
    QuilTools::setTabBarButtonLookup(&HNPTabBarController::tabBarButtonWithTitle);
}

void HNPTabBarController::viewDidLoad()
{
    ui::TabBarController::viewDidLoad();
    setupItem();
    setupChildVcs();

    // The flag follows the film: true on entering full screen, false on leaving it. The weak
    // reference guards the bare this in the callback.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    movieWatch_ = watchMovieFullscreen([this, weak](bool fullscreen) {
        if (weak.lock())
            isAutorotate_ = fullscreen;
    });

    // A new layout takes effect at the next launch; this refresh only keeps the settings current.
    appsettingactions::requestJsonCompletion([](bool) {});

    // The rescan lowers the flag again and saves the settings: raised and lowered within the call,
    // the file need not be written at all.
    base::UserDefaults::standard().setBool(KRAPPObject::kUpdateFlagKey, true);
    KRAPPObject::updateFileModelArrayComplete();
}

// Set on the shared appearance object before setupChildVcs() makes the tab items. The titles on
// the visible buttons are HNPTabBarButton's own and take their colours from there.
void HNPTabBarController::setupItem()
{
    // The platform's grey and orange.
    gfx::TextAttributes normal;
    normal.foregroundColor = ui::Color::white(0.5);
    normal.font = gfx::Font::systemFont(12);
    gfx::TextAttributes selected;
    selected.foregroundColor = ui::Color{1, 0.5, 0, 1};
    auto& item = ui::TabBarItem::appearance();
    item.setTitleTextAttributes(normal, ui::StateNormal);
    item.setTitleTextAttributes(selected, ui::StateSelected);
}

// Works in three stages: the bars are put in place, the tab list is walked to collect screens,
// names and icons, and then the screens are installed together. Tabs that yield neither a screen
// nor a channel id are left out.
void HNPTabBarController::setupChildVcs()
{
    const ui::Rect bounds = view()->bounds();
    auto tempBar = std::make_shared<HNPTempTabBar>(
        ui::Rect{0, bounds.height() - tabBarHeight, bounds.width(), tabBarHeight});
    setTabBar(tempBar);

    // Fills the container bar and must stay its direct subview, since tabBarButtonWithTitle()
    // looks for it only at that level.
    bar_ = std::make_shared<HNPTabBar>(tempBar->bounds());
    bar_->setBackgroundColor(ui::Color::white(1));
    bar_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // Needed before the buttons are made: creating the first page's button already selects its tab
    // through this reference.
    bar_->tabBarController = sharedAs<ui::TabBarController>();
    tempBar->addSubview(bar_);

    // Everything collected for the bar starts empty together, so that slots, names and icons keep
    // matching positions.
    slots_.clear();
    names_.clear();
    normalImages_.clear();
    selectedImages_.clear();
    firstPage_ = 0;
    pendingChannels_ = 0;
    // While set, setupChildVc() only collects. Without it the controller would be given a new list
    // of screens after each tab.
    building_ = true;

    const auto setting = KRAppSetting::standardSetting();
    for (const VuoTabsModel& tab : setting->tabsModelArray) {
        std::optional<TabIcons> icons;
        std::shared_ptr<ui::ViewController> screen;
        std::optional<std::string> channelId;
        if (tab.tab_id >= 0 && tab.tab_id < kCustomTabId) {
            switch (tab.tab_id) {
            case 0:
                screen = std::make_shared<HNPHotViewController>();
                break;
            case 1:
                screen = std::make_shared<HNPChannelViewController>();
                break;
            case 2:
                screen = std::make_shared<HNPFindViewController>(ui::TableViewStyle::Grouped);
                break;
            default:
                screen = std::make_shared<MyTableViewController>(ui::TableViewStyle::Grouped);
                break;
            }
        } else if (tab.tab_id == kCustomTabId) {
            const CustomTabTarget target = customTabTarget(tab.url);
            switch (target.kind) {
            case CustomTab::Channel:
                // A channel URL without an id leaves both screen and channelId unset, so the tab
                // is dropped below.
                if (!target.channelId.empty())
                    channelId = target.channelId;
                break;
            case CustomTab::Square:
                screen = squarePager();
                break;
            case CustomTab::Event:
                screen = activityList();
                break;
            case CustomTab::Web: {
                screen = std::make_shared<KRVUIWebViewController>(
                    KRVUIWebParams{.webViewUrl = tab.url, .showBall = true, .showTitle = true});
                break;
            }
            }
        }
        // Skips the tab before any list has grown; a name without a slot would shift every later
        // button against its screen.
        if (!screen && !channelId)
            continue;

        icons = iconsForTab(tab);
        names_.push_back(tab.name);
        normalImages_.push_back(icons ? icons->normal : gfx::Image());
        selectedImages_.push_back(icons ? icons->selected : gfx::Image());
        // The index counts the tabs kept, not those in the settings: if the first of three is
        // dropped and the third is marked, this is 1. With several marked the last one wins, and
        // with none it stays 0.
        if (tab.isFistPage())
            firstPage_ = names_.size() - 1;
        if (screen)
            setupChildVc(screen, "", "", "", false, -1);
        else
            addChannelTab(*channelId);
    }

    // From here on a channel screen that arrives late installs the list again by itself.
    building_ = false;
    applyScreens();
    // True when there were no channel tabs or all their records were cached. Otherwise the last
    // reply makes the buttons. The screens are installed first, so that selecting the first page
    // finds them.
    if (pendingChannels_ == 0)
        createButtons();
}

// The null slot holds the tab's place while its record is fetched: a channel that is third in the
// bar takes slot 2, and tabs added meanwhile go behind it.
void HNPTabBarController::addChannelTab(const std::string& pindaoID)
{
    const long slot = static_cast<long>(slots_.size());
    slots_.push_back(nullptr);
    const std::string key = channelRecordKey(pindaoID);
    // A cached record fills the slot within this call and leaves pendingChannels_ alone, so it
    // does not delay the buttons.
    if (auto record = KRVUrlCacher().queryByUrlStr(key)) {
        setUpXtabWithDic(*record, pindaoID, slot);
        return;
    }

    // Raised before the request is sent, so the reply always finds itself counted.
    ++pendingChannels_;
    ActionRequest::send(requestScope(), channelactions::FetchChannelRecord{pindaoID},
        [this, key, pindaoID, slot](const ActionResult<channelactions::ChannelRecord>& result) {
            if (result.isDone()) {
                // Stored under the key queried above, so a later build can take the cached way.
                KRVUrlCacher().insertUrlStr(key, result.data().reply);
                setUpXtabWithDic(result.data().reply, pindaoID, slot);
            } else {
                BrintUtil::showMsg(localized("频道加载失败"), localized("提示"));
                // Without its record the tab still gets a home, so the bar keeps all its tabs.
                setUpXtabWithDic(base::Json::object(), pindaoID, slot);
            }
            // Failed requests count down as well, or the bar would stay without buttons. With two
            // pending, the first reply goes from 2 to 1 and makes nothing; the second reaches 0
            // and makes them.
            if (pendingChannels_ > 0 && --pendingChannels_ == 0)
                createButtons();
        });
}

// The record's k_status picks the kind of home screen. The empty object passed after a failed
// request goes through the same choice.
void HNPTabBarController::setUpXtabWithDic(
    const base::Json& dic, const std::string& pindaoID, long finalIndex)
{
    setupChildVc(
        channelHomeForKind(base::intValue(dic, "k_status"), pindaoID), "", "", "", false, finalIndex);
}

// Wraps the screen in its own navigation controller, so each tab keeps its own stack. A finalIndex
// inside slots_ fills that reserved slot; -1 or an index out of range appends. A null screen
// changes nothing.
void HNPTabBarController::setupChildVc(std::shared_ptr<ui::ViewController> vc, const std::string& title,
    const std::string& image, const std::string& selectedImage, bool hidenNavBar, long finalIndex)
{
    if (!vc)
        return;
    vc->tabBarItem().setTitle(title);
    vc->tabBarItem().setImage(tabImage(image));
    vc->tabBarItem().setSelectedImage(tabImage(selectedImage));
    auto nav = std::make_shared<HNPNavigationController>(vc);
    nav->setNavigationBarHidden(hidenNavBar);
    if (finalIndex >= 0 && static_cast<size_t>(finalIndex) < slots_.size())
        slots_[static_cast<size_t>(finalIndex)] = nav;
    else
        slots_.push_back(nav);
    if (!building_)
        applyScreens();
}

// Slots still waiting for their record are left out, so positions can be shifted for a while. The
// buttons appear only after the last reply, when the waiting is over.
void HNPTabBarController::applyScreens()
{
    std::vector<std::shared_ptr<ui::ViewController>> screens;
    for (const auto& slot : slots_) {
        if (slot)
            screens.push_back(slot);
    }
    setViewControllers(std::move(screens));
}

// Meant to run once per build: the bar adds buttons and does not remove earlier ones.
void HNPTabBarController::createButtons()
{
    bar_->updateWithNormalImageArr(normalImages_, selectedImages_, names_, firstPage_);
}

std::shared_ptr<ui::ViewController> HNPTabBarController::channelHomeForKind(
    long kStatus, const std::string& pindaoID)
{
    // The leading :: is needed, because the member of the same name hides the free function.
    const ChannelHome home = ::channelHomeForKind(kStatus, ChannelOpener::Tab);
    return ScreenRouter::shared().make(home.screen, home.parameters(pindaoID));
}

// Returns nothing for ids outside 0 to 4, which also keeps the index into kBuiltInIcons in range.
// An image from the cache takes precedence over the named files.
std::optional<HNPTabBarController::TabIcons> HNPTabBarController::iconsForTab(const VuoTabsModel& tab)
{
    if (tab.tab_id < 0 || tab.tab_id > kCustomTabId)
        return std::nullopt;

    TabIcons icons;
    if (tab.tab_id < kCustomTabId) {
        icons.normalName = kBuiltInIcons[tab.tab_id].normal;
        icons.selectedName = kBuiltInIcons[tab.tab_id].selected;
    } else {
        // "app_4_2": the last part numbers the icon when the id has 3 to 6 parts.
        const std::vector<std::string> parts = base::split(tab.imgID, "_");
        // "app_4_2" has three parts and gives "2", so the normal icon is "3.0_new_hot2_.png". "12"
        // has one part and falls back to "1".
        const std::string number = parts.size() >= 3 && parts.size() <= 6 ? parts.back() : "1";
        icons.normalName = "3.0_new_hot" + number + "_.png";
        icons.selectedName = "3.0_new_hot" + number + "_2.png";
    }

    const gfx::Color theme = Tint::themeColorOrDefault();
    // An imgID that reads as a number of 1 or more refers to an image in the image cache, whatever
    // kind of tab it belongs to.
    const int imageId = base::intValue(base::Json(tab.imgID));
    if (imageId >= 1) {
        if (auto cached = HNPExtension::getCacheImageID(imageId)) {
            icons.normal = *cached;
            // One cached picture serves both states; the selected one is the same picture in the
            // theme colour.
            icons.selected = HNPExtension::imageByTintColor(*cached, theme);
            icons.cachedImageId = imageId;
            return icons;
        }
        // Shown from the next launch on.
        HNPExtension::cacheImageID(imageId);
    }
    // The named files are used when there is no image id or its picture is not cached yet.
    icons.normal = tabImage(icons.normalName);
    icons.selected = HNPExtension::imageByTintColor(tabImage(icons.selectedName), theme);
    return icons;
}

// Recognises the app's own pages by what follows site, area and kind in the URL, and picks a
// native screen for them. A URL that matches none leaves the target at its default kind.
HNPTabBarController::CustomTabTarget HNPTabBarController::customTabTarget(const std::string& url)
{
    const std::string site = CommunitySite::communitySiteBase();
    const std::string area = base::startsWith(url, site + "bbs") ? "bbs" : "app";
    const std::string fullKind = QuilTools::getApp_kind();
    // The kind has two spellings, and the full one is used only if the URL really contains it. The
    // closing slash in the comparison stops "abc" from matching a URL with "abcd".
    const std::string kind = base::startsWith(url, site + area + "/" + fullKind + "/")
        ? fullKind
        : QuilTools::getApp_kindNoTolvex();
    const std::string prefix = site + area + "/" + kind + "/";

    CustomTabTarget target;
    if (base::startsWith(url, prefix + "channel/")) {
        target.kind = CustomTab::Channel;
        // 8 is the length of "channel/". A rest of "123/new" gives "123"; without a further slash
        // find() returns npos and the whole rest is the id.
        const std::string rest = url.substr(prefix.size() + 8);
        target.channelId = rest.substr(0, rest.find('/'));
    } else if (base::startsWith(url, prefix + "square")) {
        target.kind = CustomTab::Square;
    } else if (base::startsWith(url, prefix + "event")) {
        target.kind = CustomTab::Event;
    }
    return target;
}

std::string HNPTabBarController::channelRecordKey(const std::string& pindaoID)
{
    // Without the :: this would call itself, since the member hides the free function of the same
    // name.
    return ::channelRecordKey(pindaoID);
}

// Builds new screens at each call, as it serves both the custom tab and the square route; a view
// controller cannot sit in two places at once.
std::shared_ptr<ui::ViewController> HNPTabBarController::squarePager()
{
    auto latest = std::make_shared<HotNewInteractionTableVC>();
    latest->setTitle(QLLocalizable::localizedString("最新回复"));
    auto hot = std::make_shared<HotDotPindaoTableVC>(ui::TableViewStyle::Plain);
    hot->setTitle(QLLocalizable::localizedString("最热话题"));
    auto photos = std::make_shared<HotPhotoPindaoTableVC>();
    photos->setTitle(QLLocalizable::localizedString("图片话题"));

    auto pager = std::make_shared<PXSlideSegmentController>(PXSlideSegmentParams{
        .viewControllers = {latest, hot, photos},
        .indicatorInsets = {0, 8, 0, 8},
        .didLoadHook =
            [](PXSlideSegmentController& screen) {
                // The button gets the way to the login page as a callback. It is installed once
                // the pager has loaded and told of each later appearance by the second hook.
                HNPMsgLeftTopBtn::installOn(
                    screen, [](const auto& from) { NewLoginContoller::tologinWithVC(from); });
            },
        .willAppearHook
        = [](PXSlideSegmentController& screen) { HNPMsgLeftTopBtn::screenWillAppear(screen); },
    });
    pager->indicator()->setBackgroundColor(Tint::themeColorOrDefault());
    pager->navigationItem().setTitleView(
        QuilTools::getNavTitleView(QLLocalizable::localizedString("广场"), 0, 80));
    return pager;
}

// Registers a factory rather than a screen, so nothing is built until the route is opened.
void HNPTabBarController::registerSquare()
{
    ScreenRouter::shared().registerRoute(routes::kSquare, [](const base::Json&) { return squarePager(); });
}

std::shared_ptr<ui::ViewController> HNPTabBarController::activityList()
{
    auto list = std::make_shared<HotActivityPindaoTableVC2>(true);
    // Not looked up in the language bundle.
    list->navigationItem().setTitleView(QuilTools::getNavTitleView(localized("活动"), 0, 80));
    return list;
}

// Landscape is allowed only when the flag is set; upside-down portrait is in neither mask.
unsigned HNPTabBarController::orientationsFor(bool isAutorotate)
{
    return isAutorotate ? (MaskPortrait | MaskLandscapeLeft | MaskLandscapeRight) : MaskPortrait;
}

bool HNPTabBarController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    return orientation != InterfaceOrientation::LandscapeLeft;
}

// Each observer holds its own copy of the callback. The two are returned in one MovieWatch, so the
// caller keeps or drops them together.
HNPTabBarController::MovieWatch HNPTabBarController::watchMovieFullscreen(
    std::function<void(bool fullscreen)> fullscreen)
{
    auto& centre = base::NotificationCenter::defaultCenter();
    MovieWatch watch;
    watch.enter = centre.addObserver(
        kMovieEnterFullscreen, [fullscreen](const base::Notification&) { fullscreen(true); });
    watch.exit = centre.addObserver(
        kMovieExitFullscreen, [fullscreen](const base::Notification&) { fullscreen(false); });
    return watch;
}

std::shared_ptr<ui::Button> HNPTabBarController::tabBarButtonWithTitle(const std::string& title)
{
    for (const auto& window : ui::Application::shared().windows()) {
        // A window whose root is another kind of controller fails the cast and is passed over.
        auto root = std::dynamic_pointer_cast<HNPTabBarController>(window->rootViewController());
        // Asking an unloaded controller for its view would load it and so build all the tabs; a
        // mere lookup must not do that.
        if (!root || !root->isViewLoaded())
            continue;
        for (const auto& view : root->tabBar()->subviews()) {
            auto bar = std::dynamic_pointer_cast<HNPTabBar>(view);
            if (!bar)
                continue;
            for (const auto& button : bar->buttons()) {
                // Compares with the title as shown, which was looked up in the language bundle, so
                // callers have to pass the translated text.
                if (button->currentTitle() == title)
                    return button;
            }
            // The first bar found settles the answer, even if it lacks the title; further windows
            // are not searched.
            return nullptr;
        }
    }
    return nullptr;
}
