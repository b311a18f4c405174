/*
 * Puts the channel tab in a window with a navigation controller, works it through taps and its
 * menu, and reads the outcome from the tab, the server's request log, the recorded analytics
 * events and the alerts on screen. Login, followed channels, settings and language live in stores
 * outside the tab, so a test prepares them first and then opens a tab that starts from them.
 * Scripted replies are queued before the tap that sends the request. After each action the helpers
 * let the interface settle, and where a request may be under way they first wait for it to finish,
 * so that an expectation does not read a half-done state.
 */
#include "channels/follow/HNPFollowViewController.h"
#include "channels/tabs/HNPChannelViewController.h"
#include "channels/tabs/ShequPindaoKindVC.h"
#include "discover/public/DiscoverScreens.h"
#include "models/followed/PindaoCacher.h"

#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/app/KRAppSetting.h"
#include "core/app/NotifyNames.h"
#include "core/store/SQLDataBase.h"
#include "core/store/VersionedArchive.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/HNPTitleButton.h"
#include "uikit/screens/ScanViewControllerDelegate.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/browser/KRVUIWebViewController.h"

#include "base/NotificationCenter.h"
#include "kits/Analytics.h"
#include "kits/Camera.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

constexpr const char* kUserPm = "c/user_pm";
// The menu entries are found by their Chinese text, so these two match only while the language set
// in SetUp is in force.
constexpr const char* kCreate = "创建频道";
constexpr const char* kScan = "扫一扫";

class ChannelTabTest : public ServiceTest {
protected:
    // The two routes registered here lead to bare view controllers: tests recognise a destination
    // by its route through ScreenRouter::isScreen, so its content does not matter. The scanner's
    // route is not among them, which is why the scanning tests call discover::registerScreens()
    // themselves.
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        ScreenRouter::shared().registerRoute(routes::kCreateChannelKinds,
            [](const base::Json&) { return std::make_shared<ui::ViewController>(); });
        ScreenRouter::shared().registerRoute(
            routes::kLogin, [](const base::Json&) { return std::make_shared<ui::ViewController>(); });
        KRAppSetting::updateData();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    // The default uid is the one the request checks expect in the "uid" parameter, so change both
    // together. A failed ASSERT here leaves only this helper, not the test that called it.
    static void logIn(const std::string& uid = "20001")
    {
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", uid}, {"phone", "13800000001"}}));
    }

    // Derives the channel's fields from its id: follow(301) stores the title "频道301" and passes
    // 5301 as the number after the id.
    static void follow(long long id)
    {
        ASSERT_TRUE(PindaoCacher::focusPindao(
            "频道" + std::to_string(id), PindaoCacher::kPindaoFocusKind, id, 5000 + id, std::string("简介")));
    }

    // Builds a new tab and navigation controller and makes them the root of the same window, so a
    // test may call it once per case. Pointers taken from an earlier tab no longer describe what
    // is on screen.
    std::shared_ptr<HNPChannelViewController> openTab()
    {
        tab = std::make_shared<HNPChannelViewController>();
        navigation = std::make_shared<ui::NavigationController>(tab);
        window->setRootViewController(navigation);
        ui.settle();
        return tab;
    }

    // Gives an empty string when no title is selected, so a comparison with an expected title
    // fails instead of dereferencing null.
    std::string selectedTitle() const
    {
        auto selected = tab->selectedTitleButton();
        return selected ? selected->titleForState(ui::StateNormal) : "";
    }

    // Taps the title of page `index` in the navigation bar.
    void tapTitle(std::size_t index)
    {
        // Guards the subscript below: an index past the last title ends the helper instead of
        // reading out of bounds.
        ASSERT_LT(index, tab->titleButtons().size());
        ASSERT_TRUE(ui.tap(tab->titleButtons()[index]));
        ui.settle();
    }

    // Opens the tab's menu and chooses an entry; false when the entry is not offered.
    bool choose(const std::string& title)
    {
        // Returns a bool, so it cannot use ASSERT, which needs a void function; callers assert on
        // the result instead.
        tab->tagClick();
        ui.settle();
        const bool tapped = ui.tap(title);
        // With no entry to tap, the menu would still be up for the next step, so the tap goes to
        // the menu view itself.
        if (!tapped)
            ui.tap(ui.find([](const ui::View& view) { return dynamic_cast<const PopUpMenu*>(&view); }));
        // Time is moved on in both cases, whether an entry or the menu itself was tapped, before
        // the result is read.
        advance(0.3);
        ui.settle();
        return tapped;
    }

    // Chooses "创建频道" with the permission reply scripted (none: the tab should not ask).
    void create(std::optional<standin::Reply> reply)
    {
        // The reply has to be in the queue before the menu entry is tapped, because that tap is
        // what sends the request.
        if (reply)
            server().enqueue(kUserPm, std::move(*reply));
        ASSERT_TRUE(choose(kCreate));
        // The reply must have arrived before the interface is settled, or the alert or screen it
        // leads to could be missed.
        waitUntilIdle();
        ui.settle();
    }

    // The root of what the tab presents (a framed screen comes in a navigation controller).
    std::shared_ptr<ui::ViewController> presentedRoot() const
    {
        // Null when nothing is presented: the cast of a null pointer fails and the null itself is
        // returned. An empty navigation controller gives null too.
        auto presented = navigation->presentedViewController();
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(presented))
            return nav->viewControllers().empty() ? nullptr : nav->viewControllers().front();
        return presented;
    }

    // The "name" of every "click_event" recorded so far.
    static std::vector<std::string> clickEvents()
    {
        // Order and repeats are kept, so comparing with a vector of three equal names also checks
        // that there were exactly three events. An event without a "name" counts as an empty
        // string rather than being dropped.
        std::vector<std::string> names;
        for (const auto& record : kits::Analytics::shared().records()) {
            if (record.kind == kits::Analytics::Kind::Event && record.name == "click_event")
                names.push_back(record.attributes.value("name", ""));
        }
        return names;
    }

    bool creationShown() const
    {
        // Looks at the top of the navigation stack, because the creation screen is expected to be
        // pushed; the login screen is expected to be presented and is looked up with
        // presentedRoot().
        return ScreenRouter::isScreen(navigation->topViewController(), routes::kCreateChannelKinds);
    }

    // Taps the button of the alert on show, if any.
    void closeAlert(const std::string& button)
    {
        // The result of the tap is ignored, so a missing button does not fail the test here.
        ui.tap(button);
        ui.settle();
    }

    UIDriver ui;
    // Made once in SetUp and kept for the whole test, while navigation and tab are replaced by
    // each openTab().
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<HNPChannelViewController> tab;
};

TEST_F(ChannelTabTest, AVisitorOrAnEmptyRecordLandsOnTheFeaturedPage)
{
    struct Case {
        const char* name;
        bool loggedIn;
        bool follows;
        long page;
    };
    // The order matters: nothing clears the followed list between passes, so the member who
    // follows nothing has to come before the one for whom channel 301 is stored.
    const Case cases[] = {
        {"visitor", false, false, 1},
        {"member following nothing", true, false, 1},
        {"member following a channel", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loggedIn)
            logIn();
        else
            ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "0"}, {"phone", "0"}}));
        if (c.follows)
            follow(301);
        openTab();
        EXPECT_EQ(tab->preIndex(), c.page);
        // Pages lie side by side, one container width each: page 1 is at an offset of one width,
        // page 0 at 0.
        EXPECT_EQ(tab->scrollView()->contentOffset().x, c.page * tab->scrollView()->bounds().width());
        EXPECT_EQ(selectedTitle(), c.page ? "精选" : "关注");
        EXPECT_EQ(tab->childViewControllers()[c.page]->view()->superview(), tab->scrollView())
            << "the page shown is in the container";
    }
}

// The titles were 40 points wide (50 in Tibetan) whatever their words: "F⋯" and "གད⋯ས།". Each takes
// the width its words need, side by side in the bar, and the indicator still finds the selected one.
TEST_F(ChannelTabTest, TheTitlesShowWholeInEveryLanguage)
{
    // Has to stay in scope for the loop, whose last language takes its long title words from here.
    LongWordsLanguage longWords(home() + "/long-words", {{"关注", "Followed"}, {"精选", "Featured picks"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        // Set before openTab(), so each language gets a tab built from the start with its words.
        QLLocalizable::setUserlanguage(language);
        openTab();
        const auto& titles = tab->titleButtons();
        ASSERT_EQ(titles.size(), 2u);
        EXPECT_EQ(titles[0]->titleForState(ui::StateNormal), QLLocalizable::localizedString("关注"));
        EXPECT_EQ(titles[1]->titleForState(ui::StateNormal), QLLocalizable::localizedString("精选"));
        for (const auto& title : titles) {
            const auto drawn = title->titleLabel()->drawnText();
            // drawnText() may hold nothing, so this has to pass before the result is dereferenced.
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
            EXPECT_GE(title->frame().minX(), 0);
            EXPECT_LE(title->frame().maxX(), title->superview()->bounds().width());
        }
        // The first title must end where the second begins or earlier; touching is allowed,
        // overlapping is not.
        EXPECT_LE(titles[0]->frame().maxX(), titles[1]->frame().minX());
        tapTitle(1);
        EXPECT_EQ(selectedTitle(), QLLocalizable::localizedString("精选"));
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(ChannelTabTest, TitlesSwitchPagesAndTheFeaturedPageLoadsOnFirstShow)
{
    logIn();
    // With a followed channel the tab opens on page 0, which leaves the featured page unshown
    // until its title is tapped.
    follow(301);
    openTab();
    ASSERT_EQ(tab->titleButtons().size(), 2u);
    // Has to be asked before the first tap on title 1, since showing the page is what loads it.
    EXPECT_FALSE(tab->shequKindVc()->isViewLoaded());

    tapTitle(1);
    EXPECT_EQ(tab->preIndex(), 1);
    EXPECT_EQ(selectedTitle(), "精选");
    EXPECT_EQ(tab->shequKindVc()->view()->superview(), tab->scrollView());
    EXPECT_EQ(tab->titleBottomView()->frame().width(), 32);
    EXPECT_DOUBLE_EQ(tab->titleBottomView()->center().x, tab->titleButtons()[1]->center().x);

    tapTitle(0);
    EXPECT_EQ(tab->preIndex(), 0);
    EXPECT_EQ(tab->scrollView()->contentOffset().x, 0);
}

// Needs the record's upload and the followed page's list request, which land with their own work:
// enable once both are merged.
TEST_F(ChannelTabTest, EveryPageChangeUploadsAndAsksTheFollowedListTenSecondsLater)
{
    constexpr const char* kUpload = "pindao/save_user_pindaolist";
    constexpr const char* kList = "lbbs/follow_kind_list";
    logIn();
    follow(301);
    openTab();
    // Past the followed page's own first request.
    advance(4);
    waitUntilIdle();
    // Empties the log so that the counts below start at zero and leave out whatever opening the
    // tab requested.
    server().clearRequests();
    // Waits for requests under way before counting, so one that has just been sent is not missed.
    auto count = [this](const char* route) {
        waitUntilIdle();
        return server().requests(route).size();
    };

    tapTitle(1);
    EXPECT_EQ(count(kUpload), 1u) << "the record goes up at once";
    EXPECT_EQ(server().requests(kUpload)[0].param("uid"), "20001");
    // Stops 0.1 seconds short of the delay; the 0.2 added below ends 0.1 past it, so the request
    // must fall between the two checks.
    advance(HNPChannelViewController::kListRequestDelay - 0.1);
    EXPECT_EQ(count(kList), 0u);
    advance(0.2);
    EXPECT_EQ(count(kList), 1u);

    // Back and forth: each change uploads and asks once more.
    tapTitle(0);
    tapTitle(1);
    // One upload from the first change and one from each of the two taps: 1 + 2 = 3.
    EXPECT_EQ(count(kUpload), 3u);
    advance(HNPChannelViewController::kListRequestDelay + 0.1);
    // The two quick changes each bring their own list request, 1 + 2 = 3; a later change does not
    // replace the request still waiting from an earlier one.
    EXPECT_EQ(count(kList), 3u);

    // The same page again, or a login change: no upload.
    tapTitle(1);
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus);
    ui.settle();
    EXPECT_EQ(count(kUpload), 3u);
}

TEST_F(ChannelTabTest, TheCreateEntryFollowsTheCommunitysLimit)
{
    logIn();
    struct Case {
        const char* name;
        base::Json settings;
        bool offered;
    };
    const Case cases[] = {
        {"no limit", {{"ret", 1}, {"list", base::Json::array()}}, true},
        {"limited", {{"ret", 1}, {"app_status", 1}, {"list", base::Json::array()}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order is fixed: the archive is written, updateData() takes it up, and only then is
        // the tab opened whose menu is examined. An "app_status" of 1 removes the create entry but
        // leaves the scan entry.
        ASSERT_TRUE(VersionedArchive::write("AppSetting", c.settings));
        KRAppSetting::updateData();
        openTab();
        tab->tagClick();
        ui.settle();
        EXPECT_EQ(ui.findText(kCreate) != nullptr, c.offered);
        EXPECT_NE(ui.findText(kScan), nullptr);
        ui.tap(ui.find([](const ui::View& view) { return dynamic_cast<const PopUpMenu*>(&view); }));
        advance(0.3);
        ui.settle();
    }
}

TEST_F(ChannelTabTest, CreatingAsksThePermissionOncePerShowing)
{
    logIn();
    openTab();

    // A "pm" of "1" refuses and 0 allows; one comes as text and the other as a number, so both
    // forms have to be understood.
    create(standin::Reply::json({{"ret", 1}, {"pm", "1"}}));
    ASSERT_EQ(server().requests(kUserPm).size(), 1u);
    EXPECT_EQ(server().requests(kUserPm)[0].param("uid"), "20001");
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:暂无创建权限"});
    EXPECT_FALSE(creationShown());
    closeAlert("确定");

    // While the tab stays shown the answer holds.
    create(std::nullopt);
    // Still 1 after two attempts: the second alert comes from the answer the tab kept, with no new
    // request.
    EXPECT_EQ(server().requests(kUserPm).size(), 1u);
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"提示:暂无创建权限"});
    closeAlert("确定");

    // Shown again, the tab asks again; a creator may create.
    tab->viewWillAppear(false);
    EXPECT_EQ(tab->userPm(), HNPChannelViewController::kPmNotAsked);
    create(standin::Reply::json({{"ret", 1}, {"pm", 0}}));
    EXPECT_EQ(server().requests(kUserPm).size(), 2u);
    EXPECT_TRUE(creationShown());
    EXPECT_TRUE(alertsOnScreen().empty());
    // All three attempts are recorded, the two refused ones included.
    EXPECT_EQ(clickEvents(), std::vector<std::string>(3, "TO_CREATE_CHANNEL"));
}

TEST_F(ChannelTabTest, AnUnusablePermissionReplyDoesNothing)
{
    logIn();
    openTab();
    // The "ret 0" case carries a "pm" of 0, which would allow creation in a good reply, so it
    // shows that "ret" is what decides.
    const std::vector<std::pair<const char*, standin::Reply>> replies = {
        {"transport failure", standin::Reply::dropped()},
        {"ret 0", standin::Reply::json({{"ret", 0}, {"pm", 0}})},
        {"session error", standin::Reply::json({{"ret", 0}, {"msg", "session_error"}})},
        {"server error", standin::Reply::text("oops", "text/plain", 500)},
        {"no pm", standin::Reply::json({{"ret", 1}})},
    };
    // One tab serves all the replies. Because none of them is kept as an answer, each pass asks
    // again and uses up the reply queued for it.
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        create(reply);
        EXPECT_EQ(tab->userPm(), HNPChannelViewController::kPmNotAsked);
        EXPECT_FALSE(creationShown());
        EXPECT_TRUE(alertsOnScreen().empty());
    }
}

TEST_F(ChannelTabTest, AVisitorWhoCreatesIsAskedToLogIn)
{
    openTab();
    // No reply is queued, as the login check comes before the permission request. It also comes
    // before the click event, so none is recorded.
    create(std::nullopt);
    EXPECT_TRUE(server().requests(kUserPm).empty());
    EXPECT_TRUE(ScreenRouter::isScreen(presentedRoot(), routes::kLogin));
    EXPECT_TRUE(clickEvents().empty());
}

TEST_F(ChannelTabTest, ScanningChecksTheCameraFirst)
{
    using Status = kits::Camera::AuthorizationStatus;
    struct Case {
        const char* name;
        Status status;
        bool scanner;
    };
    const Case cases[] = {
        {"not asked yet", Status::NotDetermined, true},
        {"authorised", Status::Authorized, true},
        {"restricted", Status::Restricted, false},
        {"denied", Status::Denied, false},
    };
    discover::registerScreens();
    logIn();
    openTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the entry is chosen, since the choice is what makes the tab look at the
        // status. The same tab is used for all four cases.
        kits::Camera::shared().setAuthorizationStatus(c.status);
        ASSERT_TRUE(choose(kScan));
        auto scanner = std::dynamic_pointer_cast<ScanScreen>(navigation->presentedViewController());
        EXPECT_EQ(scanner != nullptr, c.scanner);
        if (scanner) {
            EXPECT_TRUE(ScreenRouter::isScreen(scanner, routes::kScanner));
            EXPECT_TRUE(alertsOnScreen().empty());
            // The scanner must be gone before the next pass, or presentedViewController() would
            // still return it for a case that expects none.
            navigation->dismissViewController(false);
            ui.settle();
            continue;
        }
        EXPECT_EQ(alertsOnScreen(),
            std::vector<std::string>{
                "相机权限受限:请在iPhone的\"设置->隐私->相机\"选项中,允许Velmora\"访问您的相机."});
        closeAlert("好的");
    }
    // One event for each of the four cases, so choosing the entry counts even when the camera is
    // refused.
    EXPECT_EQ(clickEvents(), std::vector<std::string>(4, "TO_SCAN"));
}

TEST_F(ChannelTabTest, AScannedTextIsShownFromTheTabOnceTheScannerHasLeft)
{
    discover::registerScreens();
    logIn();
    openTab();
    kits::Camera::shared().setAuthorizationStatus(kits::Camera::AuthorizationStatus::Authorized);
    ASSERT_TRUE(choose(kScan));
    auto scanner = std::dynamic_pointer_cast<ScanScreen>(navigation->presentedViewController());
    ASSERT_TRUE(scanner);
    // The scanner leaves and tells the tab, its delegate, what it read.
    auto delegate = scanner->delegate().lock();
    // The scanner's reference to its delegate is weak, so it has to be locked, and the lock
    // succeeds only while the delegate is alive.
    ASSERT_TRUE(delegate);
    // Dismissed before the delegate is told, so that the tab can present the browser from the same
    // navigation controller.
    navigation->dismissViewController(false);
    ui.settle();
    delegate->scanViewController(*scanner, "https://example.org/event");
    ui.settle();
    auto browser = std::dynamic_pointer_cast<KRVUIWebViewController>(navigation->presentedViewController());
    ASSERT_TRUE(browser) << "the scanner is gone and the address opened in its place";
    EXPECT_EQ(browser->webViewUrl(), "https://example.org/event");
}

} // namespace
