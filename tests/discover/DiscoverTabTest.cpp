/*
 * Drives the discover tab, the activity list and the feeds against a scripted server, and checks
 * the plain functions behind them. The fixtures put up a key window; a test then scripts replies,
 * shows a screen, pumps until the request has arrived and loading has ended, lets the UI settle,
 * and reads models, cells or the navigation stack. Replies must be in place before a screen is
 * shown, because showing it starts the load. The user language is shared state, so the fixtures
 * set Chinese first and tests that switch it set it back.
 */
#include "support/LongWordsLanguage.h"
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "discover/entries/HNPFindTableViewCell.h"
#include "discover/entries/HNPFindViewController.h"
#include "discover/entries/HotActivityPindaoTableCell3.h"
#include "discover/entries/HotActivityPindaoTableVC2.h"
#include "discover/feeds/FeedPaging.h"
#include "discover/feeds/HNPDynamicCell.h"
#include "discover/feeds/KRVMyFeedTableVC.h"
#include "discover/public/DiscoverScreens.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "kits/Camera.h"
#include "kits/ProgressHUD.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

constexpr const char* kLinks = "app/app_link_list";
constexpr const char* kActs = "lbbs/get_acts";

// Builds one record of the entry list. The name carries the id, so entry(11, "pv") is called 入口11,
// and id and type are what the tests vary to steer filtering and opening.
base::Json entry(int id, const std::string& type, bool redSpot = false)
{
    return {{"id", id}, {"type", type}, {"name", "入口" + std::to_string(id)}, {"title", "说明"},
        {"img_id", "6001"}, {"url", ""}, {"showRedSpot", redSpot}};
}

class DiscoverTabTest : public ServiceTest {
protected:
    // The base fixture is set up first. Chinese is chosen because the tests compare Chinese texts,
    // and the square route gets a bare controller so that opening it needs no real screen.
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        ScreenRouter::shared().registerRoute(
            routes::kSquare, [](const base::Json&) { return std::make_shared<ui::ViewController>(); });
    }

    // Shows a new tab inside a new navigation controller and returns it once its first load is
    // over. The tab sends its request when it is shown, so the reply is queued before that.
    std::shared_ptr<HNPFindViewController> showDiscover(standin::Reply reply)
    {
        server().enqueue(kLinks, std::move(reply));
        auto tab = std::make_shared<HNPFindViewController>();
        navigation = std::make_shared<ui::NavigationController>(tab);
        window->setRootViewController(navigation);
        ui.settle();
        // Both conditions count: before the first request goes out the header may not be
        // refreshing yet, and after it arrives the reply is still being handled. The settle that
        // follows lets the rows take up the new list.
        EXPECT_TRUE(
            pumpUntil([&] { return !server().requests(kLinks).empty() && !tab->header()->isRefreshing(); }));
        ui.settle();
        return tab;
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(DiscoverTabTest, EntriesComeTwoToASection)
{
    base::Json list = base::Json::array();
    for (int id : {11, 12, 13, 14, 15})
        list.push_back(entry(id, "pv"));
    auto tab = showDiscover(standin::Reply::json({{"ret", 1}, {"list", list}}));
    const auto sent = server().requests(kLinks).front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.param("app_kind"), "tolvex_10001");
    auto table = tab->tableView();
    // Five entries make sections of 2, 2 and 1. An index path stands for section * 2 + row: {2, 0}
    // is position 4, id 15; {1, 1} is position 3, id 14; {2, 1} is position 5, past the end, and
    // gives null rather than a bad access.
    ASSERT_EQ(tab->numberOfSectionsInTableView(*table), 3);
    EXPECT_EQ(tab->numberOfRowsInSection(*table, 0), 2);
    EXPECT_EQ(tab->numberOfRowsInSection(*table, 1), 2);
    EXPECT_EQ(tab->numberOfRowsInSection(*table, 2), 1);
    EXPECT_EQ(tab->entryAt({2, 0})->findCellID, 15);
    EXPECT_EQ(tab->entryAt({1, 1})->findCellID, 14);
    EXPECT_EQ(tab->entryAt({2, 1}), nullptr);
}

TEST_F(DiscoverTabTest, PostTradingEntriesGoWhenTheSettingIsOn)
{
    // The setting is switched on before the tab loads. Entries 5 and 7 then go, while 6 and 1 stay
    // in the reply's order. Since 5 and 1 are both "ys", the type alone does not decide.
    editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = true; });
    auto tab = showDiscover(standin::Reply::json(
        {{"ret", 1}, {"list", {entry(5, "ys"), entry(6, "pv"), entry(7, "web"), entry(1, "ys")}}}));
    std::vector<int64_t> shown;
    for (const auto& model : tab->listArray())
        shown.push_back(model.findCellID);
    EXPECT_EQ(shown, (std::vector<int64_t>{6, 1}));
}

// The activity list is titled as its entry's row names it: in the member's language where the tables
// hold the service's name, as written otherwise.
TEST_F(DiscoverTabTest, TheActivityListIsTitledAsItsRow)
{
    QLLocalizable::setUserlanguage("en");
    // The first name is in the language tables and becomes "Events"; the second is not and must
    // show unchanged.
    for (const char* name : {"活动", "春季社区活动"}) {
        SCOPED_TRACE(name);
        base::Json first = entry(1, "ys");
        first["name"] = name;
        auto tab = showDiscover(standin::Reply::json({{"ret", 1}, {"list", {first}}}));
        // The activity list loads as soon as it is opened, so its endpoint gets an answer before
        // the row is selected.
        server().on(kActs, [](const standin::Request&) {
            return standin::Reply::json({{"ret", 1}, {"plist", base::Json::array()}});
        });
        auto table = tab->tableView();
        auto row = std::dynamic_pointer_cast<HNPFindTableViewCell>(table->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(row);
        tab->didSelectRowAtIndexPath(*table, {0, 0});
        ui.settle();
        ASSERT_EQ(navigation->viewControllers().size(), 2u);
        auto list = navigation->viewControllers().back();
        ASSERT_TRUE(list->navigationItem().titleView());
        // The title is a label inside a custom title view, so it is read from the first subview
        // and not from the item's title.
        auto title
            = std::dynamic_pointer_cast<ui::Label>(list->navigationItem().titleView()->subviews().front());
        ASSERT_TRUE(title);
        // Comparing title with row and then row with the expected text shows that the two agree
        // and that what they agree on is right.
        EXPECT_EQ(title->text(), row->titleLabel()->text());
        EXPECT_EQ(row->titleLabel()->text(), std::string(name) == "活动" ? "Events" : name);
        navigation->popViewController(false);
        ui.settle();
    }
    QLLocalizable::initUserLanguageToChinese();
}

TEST_F(DiscoverTabTest, EntriesOpenWhatTheirKindSays)
{
    // With two entries to a section, id 2 sits at {0, 0}, id 1 at {0, 1}, id 3 at {1, 0} and id 9
    // at {1, 1}. The selections below follow that order.
    auto tab = showDiscover(standin::Reply::json(
        {{"ret", 1}, {"list", {entry(2, "ys"), entry(1, "ys", true), entry(3, "ys"), entry(9, "ys")}}}));
    auto table = tab->tableView();
    tab->didSelectRowAtIndexPath(*table, {0, 0});
    ui.settle();
    // Id 2 only raises a notice that the feature is not open yet; the stack still holds just the
    // tab.
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"通知:此功能暂未开启，敬请期待!"});
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // The spot must be there before the entry is opened, or its absence after the return would
    // prove nothing.
    ASSERT_TRUE(tab->listArray()[1].isShowRedSpot());
    server().on(kActs, [](const standin::Request&) {
        return standin::Reply::json({{"ret", 1}, {"plist", base::Json::array()}});
    });
    tab->didSelectRowAtIndexPath(*table, {0, 1});
    ui.settle();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_NE(
        std::dynamic_pointer_cast<HotActivityPindaoTableVC2>(navigation->viewControllers().back()), nullptr);
    navigation->popViewController(false);
    ui.settle();
    EXPECT_FALSE(tab->listArray()[1].isShowRedSpot());

    tab->didSelectRowAtIndexPath(*table, {1, 0});
    ui.settle();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(navigation->viewControllers().back()->hidesBottomBarWhenPushed);
    navigation->popViewController(false);
    // Id 9 has no screen to open, so the selection is ignored and the stack stays at the tab
    // alone.
    tab->didSelectRowAtIndexPath(*table, {1, 1});
    ui.settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(DiscoverTabTest, AFailureShowsThePlaceholderOnlyWithNothingToShow)
{
    auto tab = showDiscover(standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}));
    // Nothing has been loaded yet, so the refused request leaves the placeholder fully visible.
    EXPECT_DOUBLE_EQ(tab->placeHoderView()->alpha(), 1);
    // Three elements arrive and two models are held afterwards, so an element of the wrong shape
    // costs no more than itself and the rest of the list still shows.
    server().enqueue(
        kLinks, standin::Reply::json({{"ret", 1}, {"list", {entry(1, "ys"), "junk", {{"id", {1}}}}}}));
    // Calls the block behind the placeholder, which asks for the list again. The second request
    // counted below is this one; the first came from showing the tab.
    tab->placeHoderView()->noNetPlaceHolderViewBlock()();
    ASSERT_TRUE(
        pumpUntil([&] { return server().requests(kLinks).size() == 2 && !tab->header()->isRefreshing(); }));
    EXPECT_DOUBLE_EQ(tab->placeHoderView()->alpha(), 0);
    EXPECT_EQ(tab->listArray().size(), 2u);
    // A server error and a list that is no array are both failures, but entries are held by now,
    // so the placeholder has to stay hidden.
    for (auto reply :
        {standin::Reply::text("x", "text/plain", 500), standin::Reply::json({{"ret", 1}, {"list", "x"}})}) {
        server().enqueue(kLinks, std::move(reply));
        const size_t before = server().requests(kLinks).size();
        tab->requestList();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kLinks).size() > before; }));
        // The request reaching the server does not mean its reply has been handled. Checking alpha
        // before the work is idle could pass too early.
        waitUntilIdle();
        EXPECT_DOUBLE_EQ(tab->placeHoderView()->alpha(), 0);
    }
}

// No control opens the menu; its answer still works.
TEST_F(DiscoverTabTest, TheMenuScansWithTheCameraOrOpensTheChannelForm)
{
    discover::registerScreens();
    int forms = 0;
    // Registered after registerScreens, so that the counting form is the one in force for this
    // route.
    ScreenRouter::shared().registerRoute(routes::kCreateChannel, [&forms](const base::Json&) {
        ++forms;
        return std::make_shared<ui::ViewController>();
    });
    editSetting([&](KRAppSetting& s) { s.pindaoName = "频道"; });
    auto tab = showDiscover(standin::Reply::json({{"ret", 1}, {"list", {entry(1, "ys")}}}));
    // Opens the menu, taps the given title and lets 0.3 pass, so that what the tap sets off is
    // finished before the caller looks. The result tells whether the title could be tapped.
    auto choose = [&](const std::string& title) {
        tab->tagClick();
        ui.settle();
        const bool tapped = ui.tap(title);
        advance(0.3);
        ui.settle();
        return tapped;
    };
    using Status = kits::Camera::AuthorizationStatus;
    // Without camera access no scanner is presented and a message says why. The message is
    // dismissed in each round so that the one for Restricted cannot satisfy the check for Denied.
    for (Status status : {Status::Restricted, Status::Denied}) {
        kits::Camera::shared().setAuthorizationStatus(status);
        ASSERT_TRUE(choose("扫一扫"));
        EXPECT_FALSE(navigation->presentedViewController());
        ASSERT_TRUE(kits::ProgressHUD::sharedHUD());
        EXPECT_EQ(kits::ProgressHUD::sharedHUD()->labelText(), "你没有相机访问权限");
        kits::ProgressHUD::dismiss();
        ui.settle();
    }
    // An undecided permission opens the scanner just as a granted one does; only Restricted and
    // Denied hold it back.
    for (Status status : {Status::NotDetermined, Status::Authorized}) {
        kits::Camera::shared().setAuthorizationStatus(status);
        ASSERT_TRUE(choose("扫一扫"));
        auto scanner = std::dynamic_pointer_cast<ScanScreen>(navigation->presentedViewController());
        ASSERT_TRUE(scanner);
        // The delegate is held weakly and must be the tab itself. The cast takes the address of
        // the tab's delegate base, which can differ from that of the whole object.
        EXPECT_EQ(scanner->delegate().lock().get(), static_cast<ScanViewControllerDelegate*>(tab.get()));
        navigation->dismissViewController(false);
        ui.settle();
    }
    ASSERT_TRUE(choose("创建频道"));
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST(DiscoverEntryTest, AnEntryReadsTheRepliesIdAndKeepsDefaultsForOtherKinds)
{
    // The numeric img_id 6001 is read as text, the array given as name falls back to the empty
    // string, and the unknown key is ignored. A value that is no object at all gives a model with
    // id 0.
    const HNPFindCellModel entry = HNPFindCellModel::modelWithDict(
        {{"id", 3}, {"img_id", 6001}, {"type", "ys"}, {"name", {1}}, {"showRedSpot", true}, {"extra", 1}});
    EXPECT_EQ(entry.findCellID, 3);
    EXPECT_EQ(entry.img_id, "6001");
    EXPECT_EQ(entry.type, "ys");
    EXPECT_EQ(entry.name, "");
    EXPECT_TRUE(entry.isShowRedSpot());
    EXPECT_EQ(HNPFindCellModel::modelWithDict("junk").findCellID, 0);
}

// Unlike the discover fixture this one shows no screen itself: a test that needs one puts it into
// the window as root.
class ActivityListTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    UIDriver ui;
    std::shared_ptr<ui::Window> window;
};

// ---- Activity cards ----

TEST(ActivityCardTest, TagsShowAtMostFourUnitsWithoutSplittingACharacter)
{
    // The limit counts UTF-16 units, and a face takes two. Three faces are six units and are cut
    // to two faces; "a😀😀" is five, and since a cut at four would split the second face, only "a😀"
    // is left. The text "null" counts as no tag.
    const std::vector<std::pair<std::string, std::string>> cases
        = {{"", ""}, {"null", ""}, {"进行中", "进行中"}, {"报名中啦", "报名中啦"},
            {"即将开始报名", "即将开始"}, {"😀😀😀", "😀😀"}, {"a😀😀", "a😀"}, {"abcdef", "abcd"}};
    for (const auto& [tag, shown] : cases) {
        Post post;
        post.activtyTag = tag;
        EXPECT_EQ(HotActivityPindaoTableCell3::tagText(post), shown) << tag;
    }
}

TEST_F(ActivityListTest, SpanTextsAreFriendlyTimes)
{
    // Empty text stays empty, but text that cannot be read as a time falls back to the start of
    // the Unix epoch. With an empty start, the time line still writes the "~" before the end date.
    EXPECT_EQ(HotActivityPindaoTableCell3::spanEndText(""), "");
    EXPECT_EQ(HotActivityPindaoTableCell3::spanEndText("2019-03-05 09:30:00.000"), "2019-03-05");
    EXPECT_EQ(HotActivityPindaoTableCell3::spanEndText("明天"), "1970-01-01");
    Post post;
    post.startTime = "";
    post.endTime = "2019-03-05 09:30:00.000";
    EXPECT_EQ(HotActivityPindaoTableCell3::activityTimeText(post), "活动时间：~2019-03-05");
}

TEST_F(ActivityListTest, CardsAreShorterWithoutAPictureAtEveryWidth)
{
    for (double width : {320.0, 414.0}) {
        ui::Screen::main().setSize({width, 736});
        base::Json record = {{"post_id", "1"}, {"subject", "周末徒步"}, {"img_list", {"6001", "6002"}},
            {"img_wh", {{"w6001", 300}, {"h6001", 200}}}};
        auto with = Post::getPostByJson(record);
        record["img_list"] = base::Json::array();
        auto without = Post::getPostByJson(record);
        const float title = HotActivityPindaoTableCell3::getPostTitleHeightByPost(*with);
        // The time line is set at 13 points and the title at 16. In the sum below, 10 and 15 are
        // the room above and below the time line, 168 is the picture's share and 40 the bottom
        // row. The 168 is the same at both widths.
        const double line = gfx::Font::systemFont(13).lineHeight();
        EXPECT_NEAR(HotActivityPindaoTableCell3::getCellHeightByPost(*with),
            title + 42 + 10 + line + 15 + 168 + 40, 0.01);
        EXPECT_NEAR(HotActivityPindaoTableCell3::getCellHeightByPost(*without),
            HotActivityPindaoTableCell3::getCellHeightByPost(*with) - 168, 0.01);
        // A long title is held to two lines.
        record["subject"] = std::string(400, 'x') + " y";
        // Four hundred letters would run over many lines at either width, so this reaches the cap.
        auto longTitle = Post::getPostByJson(record);
        EXPECT_NEAR(HotActivityPindaoTableCell3::getPostTitleHeightByPost(*longTitle),
            2 * gfx::Font::systemFont(16).lineHeight(), 1);
    }
}

// A card's time line showed cut in Tibetan: it shows whole in every language, its taller letters given
// their height, and the card grows by as much, so the line keeps its room under the title and above the
// picture or the bottom row. In Chinese the card keeps its height.
TEST_F(ActivityListTest, TheTimeLineShowsWholeInEveryLanguage)
{
    // Adds a language whose word for the time label is very long, to see that the line still fits
    // when its label outgrows the Chinese one.
    LongWordsLanguage longWords(
        home() + "/long-words", {{"活动时间", "Dates and times of this weekend's activity"}});
    base::Json record = {{"post_id", "1"}, {"subject", "周末徒步"}, {"act_time_info", "报名中"},
        {"start_time", "2019-03-05 09:30:00.000"}, {"end_time", "2019-03-08 17:00:00.000"},
        {"img_list", {"6001"}}, {"img_wh", {{"w6001", 300}, {"h6001", 200}}}};
    auto withPicture = Post::getPostByJson(record);
    record["img_list"] = base::Json::array();
    auto withoutPicture = Post::getPostByJson(record);
    const double line = gfx::Font::systemFont(13).lineHeight();
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        QLLocalizable::setUserlanguage(language);
        for (const auto& post : {withPicture, withoutPicture}) {
            SCOPED_TRACE(std::string(language) + (post == withPicture ? " with a picture" : " without"));
            auto cell = KRPostListCell::make<HotActivityPindaoTableCell3>();
            cell->setPost(post);
            // The height comes from the static function, as it would for a table row, and the cell
            // is then laid out in exactly that frame. The checks below therefore fail if
            // calculation and layout drift apart.
            const double height = HotActivityPindaoTableCell3::getCellHeightByPost(*post);
            cell->setFrame({0, 0, 375, height});
            cell->layoutIfNeeded();
            const auto& time = cell->activityTimeLab();
            const auto drawn = time->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
            EXPECT_GE(time->frame().minY(), cell->postTitleLab()->frame().maxY() + 10);
            // What lies under the time line is the picture's top edge or, without a picture, the
            // bottom row, which begins 40 above the cell's end.
            const double below = post == withPicture ? cell->postImgView()->frame().minY() : height - 40;
            EXPECT_LE(time->frame().maxY() + 15, below + 0.01);
            EXPECT_LE(time->frame().maxX(), 375 - 20);
            // Only Chinese is held to the exact sum; other languages may make the card taller. The
            // std::string makes this compare the text and not the pointers.
            if (language == std::string("zh-Hans")) {
                EXPECT_NEAR(time->frame().height(), line, 0.01);
                EXPECT_NEAR(height,
                    HotActivityPindaoTableCell3::getPostTitleHeightByPost(*post) + 42 + 10 + line + 15
                        + (post == withPicture ? 168 : 0) + 40,
                    0.01);
            }
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(ActivityListTest, PagesComeFromThePlistAndHostileRepliesChangeNothing)
{
    base::Json plist = base::Json::array();
    for (int i = 1; i <= 15; ++i)
        plist.push_back({{"post_id", i}, {"subject", "活动" + std::to_string(i)}, {"act_time_info", "报名中"},
            {"read_num", 12345}, {"start_time", "2019-03-05 09:30:00.000"}, {"end_time", ""}});
    server().enqueue(kActs, standin::Reply::json({{"ret", 1}, {"plist", plist}}));
    auto list = std::make_shared<HotActivityPindaoTableVC2>();
    auto navigation = std::make_shared<ui::NavigationController>(list);
    window->setRootViewController(navigation);
    ui.settle();
    // The rows can be there while the loader is still busy, and the loadMore calls below need it
    // to have finished.
    ASSERT_TRUE(pumpUntil([&] { return list->dataList().size() == 15 && !list->loader()->isLoading(); }));
    ui.settle();
    EXPECT_EQ(list->msgBtn(), nullptr);
    // A read_num of 12345 is shown in units of ten thousand with one decimal: 1.2万.
    EXPECT_NE(ui.findText("1.2万人想参加"), nullptr);
    EXPECT_EQ(HotActivityPindaoTableVC2::urlCacherStr(), "lbbs/get_acts#tvx_kind:tolvex_10001");

    // A plist that is no array, an element that is no object, a refusal and a server error all
    // leave the 15 rows alone. The index stays at 15 too, so the next attempt asks for the same
    // page again.
    for (auto reply : {standin::Reply::json({{"ret", 1}, {"plist", "x"}}),
             standin::Reply::json({{"ret", 1}, {"plist", {1}}}),
             standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}),
             standin::Reply::text("x", "text/plain", 500)}) {
        server().enqueue(kActs, std::move(reply));
        const size_t before = server().requests(kActs).size();
        list->loader()->loadMore();
        ASSERT_TRUE(pumpUntil(
            [&] { return server().requests(kActs).size() > before && !list->loader()->isLoading(); }));
        EXPECT_EQ(server().requests(kActs).back().param("index"), "15");
        EXPECT_EQ(list->dataList().size(), 15u);
    }
    // A refusal that carries not_have means the list has ended, unlike the plain refusal above,
    // and the footer changes to NoMoreData.
    server().enqueue(kActs, standin::Reply::json({{"ret", 0}, {"not_have", 1}}));
    list->loader()->loadMore();
    ASSERT_TRUE(
        pumpUntil([&] { return list->loader()->footer()->state() == kits::RefreshState::NoMoreData; }));
}

// ---- Feeds ----

TEST(FeedPagingTest, CursorsFollowTheRecordsHeld)
{
    const std::vector<feeds::Record> none;
    // One id is a number and the other is text, since both forms must serve as a cursor.
    const std::vector<feeds::Record> held = {{{{"feed_id", 90}}, {}}, {{{"feed_id", "70"}}, {}}};
    struct Case {
        long begin;
        const std::vector<feeds::Record>* records;
        std::string last;
        std::string news;
    };
    // At begin 0, last is the largest signed 32-bit number and news is the first record's id, 90,
    // or 0 when none is held. At begin 2, last is the final record's id, 70, and news is 0. At
    // begin 3 without records, last falls back to the largest number.
    const std::vector<Case> cases = {{0, &none, "2147483647", "0"}, {0, &held, "2147483647", "90"},
        {2, &held, "70", "0"}, {3, &none, "2147483647", "0"}};
    for (const auto& c : cases) {
        const base::Json sent = feeds::pageParameters("friend", c.begin, *c.records);
        EXPECT_EQ(base::stringValue(sent, "last"), c.last);
        EXPECT_EQ(base::stringValue(sent, "news"), c.news);
        EXPECT_EQ(base::stringValue(sent, "begin"), std::to_string(c.begin));
        EXPECT_EQ(base::stringValue(sent, "kind"), "last");
        EXPECT_EQ(base::stringValue(sent, "plen"), "20");
        EXPECT_EQ(base::stringValue(sent, "k"), "friend");
    }
    EXPECT_EQ(feeds::actionOfKind("me"), "c/user_feeds_all_me_sec");
    EXPECT_EQ(feeds::actionOfKind("friend"), "c/user_friend_feeds_sec");
    EXPECT_EQ(feeds::actionOfKind("all"), "c/user_feeds_sec");
    // An unknown kind has no action, which is why a feed of that kind has nothing to ask for.
    EXPECT_EQ(feeds::actionOfKind("mine"), "");
}

TEST_F(ActivityListTest, AFeedOfAnUnknownKindAsksNothing)
{
    server().on("c/user_feeds_sec", [](const standin::Request&) {
        base::Json record = {{"feed_id", 5}, {"title", "赞了"}, {"save_time", 1}};
        return standin::Reply::json({{"ret", 1}, {"list", base::Json::array({record})}});
    });
    auto unknown = std::make_shared<KRVMyFeedTableVC>("mine");
    window->setRootViewController(std::make_shared<ui::NavigationController>(unknown));
    ui.settle();
    // A request that must not come cannot be waited for, so the test lets all work finish before
    // it looks.
    waitUntilIdle();
    EXPECT_TRUE(server().requests().empty() || server().requests("c/user_feeds_sec").empty());

    // A known kind reaches the same handler and gets its record, so the silence before was due to
    // the kind and not to the setup.
    auto all = std::make_shared<KRVMyFeedTableVC>("all");
    window->setRootViewController(std::make_shared<ui::NavigationController>(all));
    ASSERT_TRUE(pumpUntil([&] { return all->dataList().size() == 1; }));
    EXPECT_EQ(server().requests("c/user_feeds_sec").front().param("last"), "2147483647");
}

TEST_F(ActivityListTest, VoiceTagsBecomeClipPictures)
{
    HNPDynamicCell cell;
    struct Case {
        std::string msg;
        size_t pictures;
        std::string text; // the message with each picture as U+FFFC
    };
    // These three bytes are U+FFFC in UTF-8, the character that holds a picture's place in
    // attributed text.
    const std::string clip = "\xEF\xBF\xBC";
    // Faces beside the clips are pictures too.
    const std::vector<Case> cases = {{"[f001]好[yy:3001:3999]听", 2, clip + "好" + clip + "听"},
        {"[yy:1:1000]和[yy:2:2000]", 2, clip + "和" + clip}, {"a]b[yy:12", 0, "a]b[yy:12"},
        {"[yy:3999]", 1, clip}, {"[yy:1:5", 0, "[yy:1:5"}};
    // A tag needs its closing bracket: "[yy:12" and "[yy:1:5" stay plain text, while "[yy:3999]"
    // becomes a clip even with a single number.
    for (const auto& c : cases) {
        const gfx::AttributedString shown = cell.stringWithVoiceText(c.msg);
        EXPECT_EQ(shown.string(), c.text) << c.msg;
        size_t pictures = 0;
        // Looks at each position by itself, so two pictures side by side count as two.
        for (size_t i = 0; i < shown.length(); ++i)
            if (shown.attributesAt(i).attachment)
                ++pictures;
        EXPECT_EQ(pictures, c.pictures) << c.msg;
    }
    HNPDynamicCellModel model;
    model.msg = "";
    cell.setDynamicModel(model);
    EXPECT_EQ(cell.moreContentLabel()->text(), "");
}

TEST_F(ActivityListTest, TheOwnFeedOpenedAloneIsTitled)
{
    // The routes must be registered before the router can make a screen. Opened without
    // parameters, the feed takes its default title; a title in the parameters replaces it.
    discover::registerScreens();
    auto alone = ScreenRouter::shared().make(routes::kMyDynamics, base::Json::object());
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->navigationItem().title(), "@我的动态");
    auto named = ScreenRouter::shared().make(routes::kMyDynamics, {{"title", "动态"}});
    EXPECT_EQ(named->navigationItem().title(), "动态");
}

} // namespace
