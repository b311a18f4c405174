/*
 * Tests how the root tab controller turns the service's tab list into screens, titles, icons and a
 * centre button, and which requests it sends at start. The fixture registers the screens and
 * canned replies; install() writes the tab list into the app setting first, then has the router
 * make the controller and shows it in a window. The tests read the resulting controllers, press
 * buttons or select tabs, and count the requests the server saw. Since the start requests go out
 * only for the first controller of a process, the category test restarts the process for each case
 * and loads the controller without install().
 */
#include "StandInScreens.h"
#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "core/app/KRAppSetting.h"
#include "core/app/NotifyNames.h"
#include "core/app/PindaoKindSwitch.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "shell/AppDelegate.h"
#include "shell/RootViewController.h"
#include "shell/UpdateSoftware.h"
#include "uikit/screens/KRViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/browser/KRVUIWebViewController.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarItem.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "web/site/KRSuperPVTabVC.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;
using standin::Reply;

namespace {

// typeid on a reference gives the class of the object itself, so this names the actual screen and
// not the ViewController base.
std::string pageClass(const ui::ViewController& controller)
{
    return KRViewController::pageNameOf(typeid(controller));
}

// Looks through the navigation controller around a tab to the first screen of its stack, so
// screens pushed later do not change the answer. A tab without such a wrapper, or with an empty
// stack, is returned as it is.
std::shared_ptr<ui::ViewController> pageOf(const std::shared_ptr<ui::ViewController>& tab)
{
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tab);
    return navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().front() : tab;
}

// Builds one entry in the shape the service sends. The id chooses the screen and may occur more
// than once in a list; without a page argument the entry carries an empty object.
base::Json tab(long id, const std::string& name, base::Json page = base::Json::object())
{
    return {{"id", id}, {"name", name}, {"img", "3.0_new_发帖.png"}, {"img_s", "3.0_new_发帖.png"},
        {"page", std::move(page)}};
}

class RootViewControllerTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The expected titles and alerts are in Chinese, so the language is fixed before a screen
        // is made.
        QLLocalizable::initUserLanguageToChinese();
        // Must come before install(), which has the router make the root controller by its scene
        // name.
        AppDelegate::registerScreens();
        // A registered device, so the start tasks ask nothing more.
        server().on("comm/get_udid_info", [](const standin::Request&) {
            return Reply::json({{"ret", 1}, {"udid", "20001"}, {"phone_uid", "20001"}, {"session_id", "s"}});
        });
        server().on("/site/tab.html",
            [](const standin::Request&) { return Reply::text("<title>t</title><p>page</p>", "text/html"); });
    }
    void TearDown() override
    {
        // The window and the controller go before the base fixture ends, so they are not left
        // holding on to services that it takes down.
        window.reset();
        root.reset();
        ServiceTest::TearDown();
    }

    // The "tabs" setting as a list of entries; nullopt for none at all.
    void setTabs(const std::optional<base::Json>& entries)
    {
        // The list is wrapped as {"tabs": [...]} and parsed from text. An empty list thus goes
        // through the parser, while nullopt leaves the setting without tabs; the tests cover both.
        editSetting([&](KRAppSetting& s) {
            s.tabs
                = entries ? KRTab::tabsWithSettingText(base::Json{{"tabs", *entries}}.dump()) : std::nullopt;
        });
    }
    // May be called several times in one test: the new controller and window replace the earlier
    // ones while the process-wide state stays.
    void install(const std::optional<base::Json>& entries)
    {
        setTabs(entries);
        root = std::dynamic_pointer_cast<RootViewController>(
            ScreenRouter::shared().make(RootViewController::kScene, base::Json::object()));
        ASSERT_TRUE(root) << "the scene is registered under its class name";
        window = std::make_shared<ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Lets the work queued by the first appearance finish before the test looks at the screen.
        ui.settle();
    }
    std::vector<std::string> pages() const
    {
        std::vector<std::string> names;
        for (const auto& each : root->viewControllers())
            names.push_back(pageClass(*pageOf(each)));
        return names;
    }
    std::string pageUrl() const { return baseUrl() + "/site/tab.html"; }
    // Here an entry's index equals its id, so viewControllers()[5] is the site page. Entry 3 is
    // the composer, whose name is empty; entries 4 and 5 carry page settings that other tests read
    // back.
    base::Json sixTabs() const
    {
        return base::Json::array(
            {tab(0, "导航"), tab(1, "频道"), tab(2, "我的"), tab(3, ""), tab(4, "图片", {{"kind_id", "44"}}),
                tab(5, "社区", {{"url", pageUrl()}, {"isShowTitle", true}, {"isShowBall", false}})});
    }
    // Counts the loads of the site page by whichever tab asked for it, so a test has to reckon
    // with all the tabs that show it.
    size_t pageLoads() { return server().requests("/site/tab.html").size(); }

    UIDriver ui;
    std::shared_ptr<RootViewController> root;
    std::shared_ptr<ui::Window> window;
};

TEST_F(RootViewControllerTest, TabListsGiveTheirScreensInListOrder)
{
    struct Case {
        const char* what;
        std::optional<base::Json> entries;
        std::vector<std::string> pages;
        std::vector<std::string> titles;
        // Written as alertsOnScreen() gives them, title and text joined by a colon.
        std::vector<std::string> alerts;
    };
    const std::string configAlert = "提示:应用配置信息出错，请设置底部Tab！";
    // In the second case ids -1 and 6 lie just outside the known range of 0 to 5 and are dropped.
    // What remains is 2 and then 1, which shows that the place in the list decides the order, not
    // the id.
    const std::vector<Case> cases = {
        {"ids 0 to 5", sixTabs(),
            {"HotNavigationPage", "PlateTableViewController", "MyTableViewController", "KRViewController",
                "KRWaterfallVC", "KRVUIWebViewController"},
            // No navigation channels are configured here: the navigation tab says so.
            {"导航", "频道", "我的", "", "图片", "社区"}, {"提示:暂无首页导航数据！"}},
        {"unknown ids get no tab",
            base::Json::array({tab(-1, "负"), tab(2, "我的"), tab(6, "六"), tab(1, "频道")}),
            {"MyTableViewController", "PlateTableViewController"}, {"我的", "频道"}, {}},
        {"an empty list", base::Json::array(), {}, {}, {configAlert}},
        {"no list", std::nullopt, {}, {}, {configAlert}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        install(c.entries);
        EXPECT_EQ(pages(), c.pages);
        std::vector<std::string> titles;
        for (const auto& each : root->viewControllers()) {
            titles.push_back(each->tabBarItem().title());
            // The title is on both the page and its tab item, and the two have to agree.
            EXPECT_EQ(pageOf(each)->title(), each->tabBarItem().title());
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(alertsOnScreen(), c.alerts);
        // An alert left open would be counted among the next case's alerts.
        for (const auto& alert :
            ui.findAll([](const ui::View& v) { return dynamic_cast<const ui::AlertView*>(&v); }))
            std::static_pointer_cast<ui::AlertView>(alert)->dismissWithClickedButtonIndex(0, false);
        ui.settle();
    }
}

// The service names the tabs in Chinese; they read in the member's language where the tables hold the
// name, and as the service wrote it otherwise.
TEST_F(RootViewControllerTest, TabsReadInTheMembersLanguage)
{
    // Switched before install(), so the tabs are made with the new language already in force.
    QLLocalizable::setUserlanguage("en");
    install(base::Json::array({tab(2, "我的"), tab(1, "频道"), tab(4, "山野图片")}));
    std::vector<std::string> titles;
    for (const auto& each : root->viewControllers())
        titles.push_back(each->tabBarItem().title());
    EXPECT_EQ(titles, (std::vector<std::string>{"Me", "Channel", "山野图片"}));
    QLLocalizable::initUserLanguageToChinese();
}

// Each tab shows its image over its title, and the title whole: side by side, "Pictures" and
// "Channel" had a third of their tab and were cut, and "Community" carried a trailing blank.
TEST_F(RootViewControllerTest, TabTitlesShowWholeUnderTheirImagesInEveryLanguage)
{
    // Made before the loop because the last round selects its code. Its two long words test the
    // layout harder than the real languages do.
    LongWordsLanguage longWords(home() + "/long-words", {{"图片", "Photographs"}, {"社区", "Neighbourhood"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        // The sample's icons; the composer's empty tab keeps its large one under the centre button.
        base::Json tabs = sixTabs();
        for (auto& entry : tabs) {
            if (!base::stringValue(entry, "name").empty())
                entry["img"] = entry["img_s"] = "3.0_new_频道.png";
        }
        install(tabs);
        std::vector<std::string> found;
        // The layout check covers the whole screen, so findings that do not mention the tab bar
        // are left out. Gathering the texts, and not just a count, makes a failure print what is
        // wrong.
        for (const auto& finding : ui.checkLayout()) {
            const std::string said = finding.describe();
            if (said.find("TabBar") != std::string::npos)
                found.push_back(said);
        }
        EXPECT_EQ(found, std::vector<std::string>{});
        auto bar = root->standardTabBar();
        ASSERT_TRUE(bar);
        for (const auto& button : bar->buttons()) {
            // The composer's button has no title, so there is nothing to measure under its image.
            if (button->titleLabel()->text().empty())
                continue;
            const ui::Rect image = button->imageView()->frame();
            const ui::Rect title = button->titleLabel()->frame();
            // The image must end at or above the top of the title, which rules out the side by
            // side layout; the next check keeps the title's lower edge inside the button.
            EXPECT_LE(image.maxY(), title.y()) << button->titleLabel()->text();
            EXPECT_LE(title.maxY(), button->bounds().height());
            EXPECT_EQ(button->titleLabel()->text(), base::trim(button->titleLabel()->text()));
        }
    }
    QLLocalizable::initUserLanguageToChinese();
}

TEST_F(RootViewControllerTest, TabScreensAreSetFromTheirPages)
{
    standIn("KRWaterfallVC");
    base::Json entries = sixTabs();
    // The two extra entries land at indexes 6 and 7, one with a number for kind_id and one with
    // digits followed by letters.
    entries.push_back(tab(4, "数字", {{"kind_id", 44}}));
    entries.push_back(tab(4, "前缀", {{"kind_id", "12abc"}}));
    install(entries);
    ASSERT_EQ(root->viewControllers().size(), 8u);

    auto nav = [&](size_t i) {
        return std::dynamic_pointer_cast<ui::NavigationController>(root->viewControllers()[i]);
    };
    EXPECT_FALSE(nav(0)->isNavigationBarHidden()) << "the navigation pager shows its bar";
    EXPECT_TRUE(nav(5)->isNavigationBarHidden()) << "the site page has a bar of its own";
    // A wrong screen gives "no picture home", which keeps it apart from a picture screen without a
    // channel, for which the result is an empty string.
    auto channelOf = [&](size_t i) {
        auto picture = standInOf(pageOf(nav(i)), "KRWaterfallVC");
        return picture ? base::stringValue(picture->parameters, "kind_id") : "no picture home";
    };
    EXPECT_EQ(channelOf(4), "44");
    EXPECT_EQ(channelOf(6), "") << "a kind_id that is not text sets no channel";
    // Only the leading digits of "12abc" are used, so the channel is "12".
    EXPECT_EQ(channelOf(7), "12");

    auto web = std::dynamic_pointer_cast<KRVUIWebViewController>(pageOf(nav(5)));
    ASSERT_TRUE(web);
    EXPECT_EQ(web->webViewUrl(), pageUrl());
    // The entry gives the two flags opposite values, so mixing them up would show.
    EXPECT_TRUE(web->isShowTitle());
    EXPECT_FALSE(web->isShowBall());
}

TEST_F(RootViewControllerTest, CentreButtonSitsOverTheComposerTabAtAFifthOfTheWidth)
{
    install(sixTabs());
    ASSERT_TRUE(root->btn());
    // The expected positions are worked out from the real width, so they hold for any screen size.
    const double width = root->view()->bounds().width();
    const auto bar = root->standardTabBar();
    // The button lies on the bar itself, so the positions below are in the bar's coordinates.
    EXPECT_EQ(root->btn()->superview().get(), bar.get());
    EXPECT_DOUBLE_EQ(root->btn()->frame().width(), width / 5) << "at most five slots count";
    // Half a slot plus three whole slots, each a sixth of the width: at 375 points that is 31.25 +
    // 187.5 = 218.75. The button is 75 points wide, a fifth, and so wider than its slot of 62.5.
    EXPECT_DOUBLE_EQ(root->btn()->center().x, width / 12 + 3 * width / 6) << "over its own, fourth tab";
    // The 60-point image stands 11 points above the 49-point bar: raised by half of that.
    EXPECT_DOUBLE_EQ(root->btn()->frame().height(), 60);
    // With a 49-point bar this is 24.5 - 5.5 = 19, so the button reaches from -11 to 49 and its
    // lower edge meets the bar's.
    EXPECT_DOUBLE_EQ(root->btn()->center().y, bar->bounds().height() / 2 - (60 - bar->bounds().height()) / 2);

    // Three tabs: the composer's slot is the third of three.
    install(base::Json::array({tab(0, "导航"), tab(1, "频道"), tab(3, "")}));
    ASSERT_TRUE(root->btn());
    EXPECT_DOUBLE_EQ(root->btn()->frame().width(), width / 3);
    // At 375 points: 62.5 + 250 = 312.5, the middle of the third slot, with a button 125 points
    // wide.
    EXPECT_DOUBLE_EQ(root->btn()->center().x, width / 6 + 2 * width / 3);

    // A composer tab past the fifth slot gets no button.
    install(base::Json::array({tab(0, "a"), tab(1, "b"), tab(2, "c"), tab(4, "d"), tab(1, "e"), tab(3, "")}));
    EXPECT_FALSE(root->btn());
}

TEST_F(RootViewControllerTest, CentreButtonOpensTheComposerOnlyForAMember)
{
    install(sixTabs());
    ASSERT_TRUE(root->btn());
    root->btn()->sendActionsForControlEvents(ui::TouchUpInside);
    auto shown = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(pageClass(*shown->topViewController()), "NewLoginContoller");
    // The login screen has to go first, or the second press would be judged by the controller
    // still presented from the first.
    root->dismissViewController(false);
    ui.settle();

    // The root controller is not made again after this, so membership has to be looked up when the
    // button is pressed and not when the tabs are built.
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000001"}, {"session_id", "s"}}));
    root->btn()->sendActionsForControlEvents(ui::TouchUpInside);
    shown = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(shown);
    auto composer = shown->topViewController();
    ASSERT_TRUE(composer);
    EXPECT_EQ(pageClass(*composer), "NewPostViewController");
    EXPECT_EQ(composer->title(), "发帖");
    ASSERT_TRUE(composer->navigationItem().leftBarButtonItem());
}

TEST_F(RootViewControllerTest, StartTasksRunForTheFirstInstanceOfTheProcessOnly)
{
    install(sixTabs());
    // The start requests go out while the loop runs, so the test pumps it until they arrive.
    ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/class_api").size() == 1; }));
    EXPECT_TRUE(pumpUntil([&] { return server().requests("comm/user_status_all").size() == 2; }))
        << "the poll starts with two polls";
    const auto sent = server().requests("lbbs/class_api")[0];
    EXPECT_EQ(sent.param("op"), "class_list");
    EXPECT_EQ(sent.param("app_kind"), "tolvex_10001");
    // Lets stragglers arrive before the counts are taken, so equal counts later really mean that
    // nothing more was sent.
    waitUntilIdle();
    const size_t settings = server().requests("app/get_app_settings").size();
    EXPECT_EQ(settings, 1u);

    // A second controller in the same process must leave the three request counts as they are.
    install(sixTabs());
    waitUntilIdle();
    EXPECT_EQ(server().requests("lbbs/class_api").size(), 1u);
    EXPECT_EQ(server().requests("comm/user_status_all").size(), 2u);
    EXPECT_EQ(server().requests("app/get_app_settings").size(), settings);

    // Two controllers have been made by now, yet the count goes from 2 to 3 and not to 4, because
    // only the first started the poll.
    advance(30);
    EXPECT_TRUE(pumpUntil([&] { return server().requests("comm/user_status_all").size() == 3; }))
        << "then every 30 seconds";
}

TEST_F(RootViewControllerTest, CategorySwitchFollowsTheCacheThenTheReply)
{
    // Held back and never released, this reply stands in for a service that does not answer in
    // time.
    Reply late = Reply::json({{"ret", 1}});
    late.hold = std::make_shared<standin::Hold>();
    struct Case {
        const char* what;
        // What the URL cache holds before the controller loads; nullopt leaves it without an
        // entry.
        std::optional<base::Json> cached;
        std::optional<Reply> reply; // none: a time-out
        // The switch right after loading, before a reply can have arrived; atEnd is its value once
        // the request is over.
        bool fromCache;
        bool atEnd;
    };
    // A cached ret may be the number 1 or the text "1"; both switch on. In the server error case
    // the body says 1 but the status is 500, so the cached 0 has to win.
    const std::vector<Case> cases = {
        {"nothing cached, switched on", std::nullopt,
            Reply::json({{"ret", 1}, {"list", base::Json::array()}}), false, true},
        {"cached on, switched off", base::Json{{"ret", 1}}, Reply::json({{"ret", 0}}), true, false},
        {"a reply without ret leaves it", base::Json{{"ret", 1}}, Reply::json({{"msg", "x"}}), true, true},
        {"garbage leaves it", base::Json{{"ret", "1"}}, Reply::text("<html>", "text/html"), true, true},
        {"a server error leaves it", base::Json{{"ret", 0}}, Reply::json({{"ret", 1}}, 500), false, false},
        {"a time-out leaves it", base::Json{{"ret", 1}}, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The category request is a start task and goes out once per process, so each case needs a
        // new one. The screens and the time-out are set after the restart because they belong to
        // the process too.
        restartProcess();
        AppDelegate::registerScreens();
        NetRequest::setTimeoutForTesting(1);
        if (c.cached) {
            ASSERT_TRUE(KRVUrlCacher().insertUrlStr("lbbs/class_api", *c.cached));
        }
        // A case without a reply gets the held one, so its request runs into the time-out.
        server().enqueue("lbbs/class_api", c.reply.value_or(late));
        // Starts at the opposite of the expected value, so the check after loading passes only if
        // the load itself set the switch. With nothing cached it starts on and has to be turned
        // off.
        PindaoKindSwitch::shared().openPindaoKind = !c.fromCache;
        setTabs(sixTabs());
        // Made directly and without a window, so the switch can be read before the loop runs and a
        // reply comes in.
        root = std::make_shared<RootViewController>();
        root->view(); // loads: the cached reply is read at once
        EXPECT_EQ(PindaoKindSwitch::shared().isOpenPindaoKind(), c.fromCache);
        ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/class_api").size() == 1; }));
        // Two seconds take the clock past the time-out of 1 set above.
        if (!c.reply)
            advance(2);
        waitUntilIdle();
        EXPECT_EQ(PindaoKindSwitch::shared().isOpenPindaoKind(), c.atEnd);
        // Only a JSON reply with status 200 and a ret replaces the cache entry, and {"ret": 0}
        // counts as well. The parsing comes last, so the HTML body is never parsed and
        // dereferenced.
        const bool stored = c.reply && c.reply->status == 200 && c.reply->contentType == "application/json"
            && base::parseJson(c.reply->body)->contains("ret");
        // Otherwise the cache must hold just what it held before, which includes having no entry.
        EXPECT_EQ(KRVUrlCacher().queryByUrlStr("lbbs/class_api"),
            stored ? base::parseJson(c.reply->body) : c.cached);
        // The next round waits for exactly one request, so this round's must not be counted again.
        server().clearRequests();
    }
}

TEST_F(RootViewControllerTest, SelectionClearsTheBadgeAndReloadsOnlyAReselectedWebTab)
{
    install(sixTabs());
    auto channels = std::dynamic_pointer_cast<ui::NavigationController>(root->viewControllers()[1]);
    // Pushed on top of the channel tab's stack, so tab 1 now shows a web page that can be
    // reloaded.
    auto webTab = std::make_shared<KRSuperPVTabVC>(pageUrl());
    channels->pushViewController(webTab, false);
    ui.settle();
    // The first selection loads the page once; the steps below start from this count of 1 with tab
    // 1 selected.
    root->selectIndexByUser(1);
    ASSERT_TRUE(pumpUntil([&] { return pageLoads() == 1; }));
    waitUntilIdle();

    // loads is the running total after the step, not the number of loads the step itself causes.
    struct Step {
        size_t index;
        size_t loads;
    };
    // Tab 5's site page loads the same page; only a reselected KRSuperPVTabVC loads it again.
    const Step steps[] = {{1, 2}, {5, 3}, {5, 3}, {1, 3}, {1, 4}, {2, 4}, {2, 4}};
    // Tab 1 is already selected, so the first step reloads it: 2. Tab 5 loads its page when first
    // shown, 3, and not when selected again. Coming back to tab 1 loads nothing; selecting it once
    // more gives 4. Tab 2 shows no web page, so the total stays at 4.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        // The badge is put on the tab about to be selected, and is set anew in each step so that
        // reselecting a tab is tested as well.
        root->viewControllers()[step.index]->tabBarItem().setBadgeValue("3");
        root->selectIndexByUser(step.index);
        waitUntilIdle();
        EXPECT_EQ(pageLoads(), step.loads);
        EXPECT_EQ(root->viewControllers()[step.index]->tabBarItem().badgeValue(), "");
        EXPECT_EQ(root->oldIndex(), step.index);
    }
}

TEST_F(RootViewControllerTest, OneWatcherFromTheFirstAppearanceOpensTheAboutPage)
{
    install(sixTabs());
    // install() has already shown the window, so the first appearance is over and the watcher
    // exists.
    auto watcher = root->updateSoftware();
    ASSERT_TRUE(watcher);
    EXPECT_EQ(watcher->superview().get(), root->view().get());
    // Called by hand to act as a second appearance; a new watcher would be a different pointer.
    root->viewDidAppear(false);
    EXPECT_EQ(root->updateSoftware(), watcher) << "later appearances keep the one watcher";

    // Never shown: it only fills the parameter, as the test calls the watcher's button handler
    // directly.
    ui::AlertView alert("", "", {}, "x");
    // The button that opens nothing is tried first, since after index 0 a presented page would
    // hide whether index 1 had opened one.
    watcher->clickedButtonAtIndex(alert, 1);
    EXPECT_FALSE(root->presentedViewController());
    watcher->clickedButtonAtIndex(alert, 0);
    auto shown = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->topViewController());
    EXPECT_EQ(pageClass(*shown->topViewController()), "AboutViewController");
}

} // namespace
