/*
 * Runs the recommendation tab in a window against a test server and checks its rows, cached page,
 * header sizes, requests and opened pages. The fixture answers the carousel with an empty list
 * unless a test changes that, and records what the shared router is asked to open. Replies are
 * queued or held before the action that asks for them; then the loop is pumped until a further
 * request has been counted and loading has ended. show() does this for a new tab's first page and
 * load() for one more pull of the header or footer. Delays are crossed with advance(), which lets
 * a test look on both sides of the ten seconds a failure lasts.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/MusicManager.h"
#include "discover/public/FirstLoadTasks.h"
#include "discover/recommend/HNPHotViewController.h"
#include "discover/recommend/HotDotSlideView.h"
#include "discover/search/HNPSearchViewController.h"
#include "models/followed/PindaoCacher.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/PostpageRoutes.h"

#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/store/ArchiverAndUnarchiver.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "kits/Analytics.h"
#include "kits/RefreshControl.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

constexpr const char* kHots = "lbbs/get_new_hots2";
constexpr const char* kCarousel = "app/app_main_img_post";

// The id is spread over several fields so that a test can tell which row a value came from:
// hotPost(2) has post_id "2", uid 302 and kind_id 102. The three counts are the same in every row,
// so a changed count stands out.
base::Json hotPost(int id)
{
    return {{"post_id", std::to_string(id)}, {"subject", "推荐" + std::to_string(id)}, {"uid", 300 + id},
        {"kind_id", 100 + id}, {"bbs_kind", "频道" + std::to_string(id)}, {"kind_img_id", 7001},
        {"praise_num", 1}, {"reply_num", 2}, {"read_num", 3}};
}

// page(900, 2) holds the posts 900 and 901 in a reply with ret 1, the form the tab accepts as a
// good page.
base::Json page(int first, int count)
{
    base::Json list = base::Json::array();
    for (int i = first; i < first + count; ++i)
        list.push_back(hotPost(i));
    return {{"ret", 1}, {"list", list}};
}

// Reduces the rows to their ids, so one comparison checks their number, their order and which
// posts they are.
std::vector<std::string> hotIds(const HNPHotViewController& tab)
{
    std::vector<std::string> out;
    for (const auto& row : tab.dataList())
        out.push_back(row->postId);
    return out;
}

// The expected side of hotIds(): hotRange(100, 2) is "100", "101", as strings because the rows
// keep their ids that way.
std::vector<std::string> hotRange(int first, int count)
{
    std::vector<std::string> out;
    for (int i = first; i < first + count; ++i)
        out.push_back(std::to_string(i));
    return out;
}

// An empty url is sent as a default-made JSON value instead of an empty string. With no items the
// reply is still a good one, ret 1 with an empty list, which is what the fixture serves by
// default.
base::Json carouselReply(const std::vector<std::pair<int, std::string>>& items)
{
    base::Json list = base::Json::array();
    for (const auto& [postId, url] : items)
        list.push_back({{"subject", "图" + std::to_string(postId)}, {"img_id", 6001}, {"post_id", postId},
            {"url", url.empty() ? base::Json() : base::Json(url)}});
    return {{"ret", 1}, {"list", list}};
}

class RecommendTabTest : public ServiceTest {
protected:
    // The tests look for Chinese words on the screen, so the language is fixed here. WiFi is
    // forced so that the no-network bar, which changes the header's height, appears only where a
    // test asks for it.
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        net::Reachability::shared().setForcedStatus(net::Reachability::Status::ReachableViaWiFi);
        // A standing answer for the tests that do not care about the carousel. It leaves the
        // carousel hidden; a test that needs pictures removes it or holds a reply of its own.
        server().on(
            kCarousel, [](const standin::Request&) { return standin::Reply::json(carouselReply({})); });
        auto& router = ScreenRouter::shared();
        // The router is shared by the whole process while the handlers write into this fixture, so
        // they are registered again for each test's own instance. Login is counted apart from the
        // opened pages.
        router.registerRoute(routes::kLogin, [this](const base::Json&) {
            ++logins;
            return std::make_shared<ui::ViewController>();
        });
        // The post route receives typed parameters, unlike the JSON of the other routes. Only
        // their JSON part is kept, so posts and site pages end up in one list in the order they
        // were opened.
        router.registerRoute(postpage::kPostRoute, [this](const postpage::PostPageParams& params) {
            opened.push_back(params.parameters);
            return std::make_shared<ui::ViewController>();
        });
        router.registerRoute(routes::kSiteListPage, [this](const base::Json& parameters) {
            opened.push_back(parameters);
            return std::make_shared<ui::ViewController>();
        });
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // The forced status lives in a shared object and would outlast this test, so it is lifted
        // here.
        net::Reachability::shared().setForcedStatus(std::nullopt);
        ServiceTest::TearDown();
    }

    // Shows a new tab and waits for its first page.
    std::shared_ptr<HNPHotViewController> show(standin::Reply first)
    {
        // The reply is queued before the tab exists, because showing the tab is what sends the
        // request.
        server().enqueue(kHots, std::move(first));
        // Requests add up over a test. Without this count a second show() would be satisfied at
        // once by the first tab's request.
        const size_t before = server().requests(kHots).size();
        auto tab = std::make_shared<HNPHotViewController>();
        navigation = std::make_shared<ui::NavigationController>(tab);
        window->setRootViewController(navigation);
        ui.settle();
        // EXPECT is used because the ASSERT macros can only return from a void function, and this
        // one hands back the tab.
        EXPECT_TRUE(pumpUntil(
            [&] { return server().requests(kHots).size() > before && !tab->loader()->isLoading(); }));
        // The carousel's own request sizes the header when it comes back.
        EXPECT_TRUE(pumpUntil([&] {
            // A counted request may still be waiting for its answer, so the client must also have
            // nothing active before a test reads the header's height.
            return !server().requests(kCarousel).empty() && net::HttpClient::shared().activeCount() == 0;
        }));
        ui.settle();
        return tab;
    }

    // The member pointer only chooses the control to pull and is never called: refresh means the
    // header, anything else the footer.
    void load(HNPHotViewController& tab, void (PageLoader::*act)(), standin::Reply reply)
    {
        server().enqueue(kHots, std::move(reply));
        const size_t before = server().requests(kHots).size();
        // Through the controls, as a finger would.
        if (act == &PageLoader::refresh)
            tab.loader()->header()->beginRefreshing();
        else
            tab.loader()->footer()->beginRefreshing();
        // A failed ASSERT leaves only load(); the calling test goes on with its next line.
        ASSERT_TRUE(pumpUntil(
            [&] { return server().requests(kHots).size() > before && !tab.loader()->isLoading(); }));
        ui.settle();
    }

    // Writes the member's values straight into the database, with no login page or request, which
    // is enough for the tab to stop treating the user as a visitor.
    static void logIn()
    {
        auto& db = SQLDataBase::defaultManager();
        ASSERT_TRUE(db.updateValue("20001", "phone_uid"));
        ASSERT_TRUE(db.updateValue("13800000001", "phone"));
        ASSERT_TRUE(db.updateValue("sample-session", "session_id"));
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    // Parameters of the post and site pages in the order they were opened; the login page is
    // counted in logins instead.
    std::vector<base::Json> opened;
    int logins = 0;
};

TEST_F(RecommendTabTest, TheFirstLoadWorkRunsOncePerProcess)
{
    auto first = show(standin::Reply::json(page(1, 3)));
    auto again = show(standin::Reply::json(page(1, 3)));
    // The other tab bar's start asks for the same work.
    discover::runFirstLoadTasksOnce();
    // Lets outstanding requests arrive before they are counted; an earlier count could miss a
    // second one still on its way.
    waitUntilIdle();
    EXPECT_EQ(server().requests("lbbs/class_api").size(), 1u);
    // The oldest request is the first tab's first page, hence index "0". The values are compared
    // as the strings that were sent.
    const auto sent = server().requests(kHots).front();
    const std::vector<std::pair<std::string, std::string>> expected = {{"tvx_kind", "tolvex_10001"},
        {"index", "0"}, {"size", "15"}, {"need_img", "yes"}, {"need_imgs", "yes"}, {"need_whs", "yes"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(sent.param(key), value) << key;
}

TEST_F(RecommendTabTest, TheCachedFirstPageShowsAndAGoodFirstPageReplacesIt)
{
    // The key is spelled out because the cached page is found only under exactly this text; a
    // changed key would leave pages already stored unread.
    ASSERT_EQ(HNPHotViewController::urlCacherStr(), "lbbs/get_new_hots2#tvx_kind:tolvex_10001");
    ASSERT_TRUE(KRVUrlCacher().insertUrlStr(HNPHotViewController::urlCacherStr(), page(900, 2)));
    // With the network reply held back, the rows 900 and 901 can only come from the cache. show()
    // would not do here, since it waits for loading to end.
    auto network = server().hold(kHots, standin::Reply::json(page(1, 15)));
    auto tab = std::make_shared<HNPHotViewController>();
    navigation = std::make_shared<ui::NavigationController>(tab);
    window->setRootViewController(navigation);
    ui.settle();
    EXPECT_EQ(hotIds(*tab), hotRange(900, 2));
    network->release();
    ASSERT_TRUE(pumpUntil([&] { return hotIds(*tab) == hotRange(1, 15); }));
    // The cache started with two posts, so a list of 15 proves that the good page was written over
    // it.
    EXPECT_EQ(
        base::find(*KRVUrlCacher().queryByUrlStr(HNPHotViewController::urlCacherStr()), "list")->size(), 15u);
}

TEST_F(RecommendTabTest, AnEmptyListMessageEmptiesTheRowsAndTheHeaderEndsTenSecondsLater)
{
    auto tab = show(standin::Reply::json(page(1, 3)));
    ASSERT_EQ(tab->dataList().size(), 3u);
    // This message empties the rows, while a ret of 0 with other words, as in the tests below, is
    // a failure that keeps them.
    load(*tab, &PageLoader::refresh, standin::Reply::json({{"ret", 0}, {"msg", "列表为空！"}}));
    EXPECT_TRUE(tab->dataList().empty());
    EXPECT_NE(ui.findText("空空如也～"), nullptr) << "the service said so: no network fault";
    auto header = tab->loader()->header();
    // 9.5 seconds stay inside the ten second delay and one more, 10.5 in all, goes past it.
    advance(9.5);
    EXPECT_TRUE(header->isRefreshing());
    advance(1);
    EXPECT_FALSE(header->isRefreshing());
}

TEST_F(RecommendTabTest, AFailedPullDownMakesTheNextPullUpAskForTheFirstPage)
{
    auto tab = show(standin::Reply::json(page(1, 15)));
    load(*tab, &PageLoader::refresh, standin::Reply::text("down", "text/plain", 500));
    EXPECT_EQ(hotIds(*tab), hotRange(1, 15));
    // Lets the failed refresh run out its ten seconds, so the footer is pulled with the header at
    // rest.
    advance(11);
    load(*tab, &PageLoader::loadMore, standin::Reply::json(page(100, 2)));
    // After the failed refresh the pull up starts over: index is "0" although 15 rows are shown,
    // and the reply replaces them instead of being added.
    EXPECT_EQ(server().requests(kHots).back().param("index"), "0");
    EXPECT_EQ(hotIds(*tab), hotRange(100, 2));
    load(*tab, &PageLoader::loadMore, standin::Reply::json(page(102, 2)));
    // Now the two rows 100 and 101 are held, so the next page is asked for with index 2.
    EXPECT_EQ(server().requests(kHots).back().param("index"), "2");
}

TEST_F(RecommendTabTest, TheEndOfTheListStaysWhileAFailureEndsAfterTenSeconds)
{
    struct Case {
        base::Json reply;
        bool endsList;
    };
    // The end of the list is recognised under either key, not_have or no_have, and as the number 1
    // or the string "1". A plain refusal, or not_have with 0, counts as a failure.
    const std::vector<Case> cases
        = {{{{"ret", 0}, {"not_have", 1}}, true}, {{{"ret", 0}, {"no_have", "1"}}, true},
            {{{"ret", 0}, {"msg", "忙"}}, false}, {{{"ret", 0}, {"not_have", 0}}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        auto tab = show(standin::Reply::json(page(1, 15)));
        auto footer = tab->loader()->footer();
        load(*tab, &PageLoader::loadMore, standin::Reply::json(c.reply));
        // Soon after the reply both outcomes look the same, so this check cannot tell them apart.
        // Only after 10.5 seconds does a failure return to Idle while a real end stays.
        advance(0.5);
        EXPECT_EQ(footer->state(), kits::RefreshState::NoMoreData);
        advance(10);
        EXPECT_EQ(footer->state(), c.endsList ? kits::RefreshState::NoMoreData : kits::RefreshState::Idle);
        EXPECT_EQ(tab->dataList().size(), 15u);
    }
}

TEST_F(RecommendTabTest, ANewerRequestCancelsTheDelayedEndOfAFailedOne)
{
    auto tab = show(standin::Reply::json(page(1, 15)));
    // A refusal without a message keeps the header turning for ten seconds, and that pending end
    // is what the newer request has to cancel.
    load(*tab, &PageLoader::refresh, standin::Reply::json({{"ret", 0}}));
    auto header = tab->loader()->header();
    ASSERT_TRUE(header->isRefreshing());
    // The footer's page takes over: the header stops at once and the old end does nothing later.
    auto held = server().hold(kHots, standin::Reply::json(page(50, 15)));
    tab->loader()->loadMore();
    ASSERT_TRUE(pumpUntil([&] { return tab->loader()->isLoading(); }));
    EXPECT_FALSE(header->isRefreshing());
    // Eleven seconds pass the moment when the old end was due. The loader must still be busy, or
    // the old end has stopped a request that is not its own.
    advance(11);
    EXPECT_TRUE(tab->loader()->isLoading());
    held->release();
    ASSERT_TRUE(pumpUntil([&] { return !tab->loader()->isLoading(); }));
    // The rows are replaced and not extended, because the first pull up after a failed refresh
    // asks for the first page.
    EXPECT_EQ(hotIds(*tab), hotRange(50, 15));
}

TEST_F(RecommendTabTest, TheNoNetworkBarIsAStateOfTheHeader)
{
    auto& monitor = net::Reachability::shared();
    // The forced status changes only what the tab is told. Requests still reach the test server,
    // which is why show() can wait for one here.
    monitor.setForcedStatus(net::Reachability::Status::NotReachable);
    auto tab = show(standin::Reply::text("down", "text/plain", 500));
    ASSERT_TRUE(tab->dataList().empty());
    // The carousel keeps its height while the bar is shown; the bar adds 35 to the header and
    // moves the carousel down by the same 35.
    const double carousel = tab->slideView()->frame().height();
    EXPECT_FALSE(tab->noNetView()->isHidden());
    EXPECT_DOUBLE_EQ(tab->headView()->frame().height(), carousel + 35);
    EXPECT_DOUBLE_EQ(tab->slideView()->frame().y(), 35);

    monitor.setForcedStatus(net::Reachability::Status::ReachableViaWWAN);
    // The change is told on a later turn of the loop.
    ASSERT_TRUE(pumpUntil([&] { return tab->noNetView()->isHidden(); }));
    EXPECT_DOUBLE_EQ(tab->headView()->frame().height(), carousel);
    EXPECT_DOUBLE_EQ(tab->slideView()->frame().y(), 0);
    // Being told of a working network again must not take the 35 away a second time.
    for (int i = 0; i < 2; ++i) {
        tab->applyReachability(net::Reachability::Status::ReachableViaWiFi);
        EXPECT_DOUBLE_EQ(tab->headView()->frame().height(), carousel);
    }
    // Nor may a repeated loss add it twice: the header is the carousel plus 35, not plus 70.
    tab->applyReachability(net::Reachability::Status::NotReachable);
    tab->applyReachability(net::Reachability::Status::NotReachable);
    EXPECT_DOUBLE_EQ(tab->headView()->frame().height(), carousel + 35);
}

TEST_F(RecommendTabTest, ThePostPageWritesBackOnlyIntoRowsItHas)
{
    auto tab = show(standin::Reply::json(page(1, 3)));
    Post counts;
    counts.readNum = 70;
    counts.zan = 71;
    counts.replyNum = 72;
    // With three rows, 2 is the last valid index, 3 is the first one past the end and 7 is far
    // outside. Only the first may change a row.
    for (long index : {2L, 3L, 7L})
        tab->postViewController(*tab, index, counts);
    EXPECT_EQ(tab->dataList()[2]->zan, 71);
    EXPECT_EQ(tab->dataList()[2]->readNum, 70);
    EXPECT_EQ(tab->dataList()[1]->zan, 1);
    // The indexes outside the list go first, while all three rows are still there; the valid
    // delete after them then removes exactly post 3.
    for (long index : {3L, 7L})
        tab->postViewControllerDeleteWithIndex(*tab, index);
    EXPECT_EQ(hotIds(*tab), hotRange(1, 3));
    tab->postViewControllerDeleteWithIndex(*tab, 2);
    EXPECT_EQ(hotIds(*tab), hotRange(1, 2));
}

TEST_F(RecommendTabTest, FollowingFromARowAsksAVisitorToLogInFirst)
{
    auto tab = show(standin::Reply::json(page(1, 3)));
    // Row 1 is hotPost(2), whose channel is 102, the id looked up below.
    auto row = tab->dataList()[1];
    ui::Button button;
    HNPTiebaPostCell cell;
    // The analytics calls are shared and showing the tab may already have added some, so the test
    // compares counts instead of expecting none.
    const size_t eventsBefore = kits::Analytics::shared().calls().size();
    tab->followBtnClick(cell, button, row);
    ui.settle();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(kits::Analytics::shared().calls().size(), eventsBefore);
    EXPECT_FALSE(PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, std::string("102")));

    logIn();
    PindaoCacher::resetForTesting();
    // The same click by a member follows at once: the login count stays at 1, the channel is
    // marked, the button hides and an event is sent.
    tab->followBtnClick(cell, button, row);
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(PindaoCacher::isFocused(PindaoCacher::kPindaoFocusKind, std::string("102")));
    EXPECT_TRUE(button.isHidden());
    EXPECT_EQ(
        kits::Analytics::shared().calls().back().arguments[1], base::Json({{"name", "RECOMMEND_FOLLOW"}}));
}

TEST_F(RecommendTabTest, TheCarouselOpensAnAddressBeforeAPost)
{
    auto tab = show(standin::Reply::json(page(1, 3)));
    auto item = [](int postId, const std::string& url) {
        auto post = std::make_shared<Post>();
        post->postId = std::to_string(postId);
        post->postUrl = url;
        return post;
    };
    // The first item has both an address and a post id, and the address wins. The second has an
    // empty address, so its post is opened, with index 0.
    tab->hotDotSlideView(*tab->slideView(), item(900001, "http://example.com/page"));
    tab->hotDotSlideView(*tab->slideView(), item(900002, ""));
    ui.settle();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(base::stringValue(opened[0], "url"), "http://example.com/page");
    EXPECT_EQ(base::stringValue(opened[1], "post_id"), "900002");
    EXPECT_EQ(base::longLongValue(opened[1], "index"), 0);
}

TEST_F(RecommendTabTest, TheSearchButtonPushesTheSearchPageOnTheTabsGrey)
{
    // The real search page is registered here because the test goes on to type into it.
    ScreenRouter::shared().registerRoute(
        routes::kSearch, [](const base::Json&) { return std::make_shared<HNPSearchViewController>(); });
    auto tab = show(standin::Reply::json(page(1, 3)));
    const auto& items = tab->navigationItem().rightBarButtonItems();
    ASSERT_FALSE(items.empty());
    ASSERT_TRUE(ui.tap(items.front()->customView));
    ui.settle();
    // The tab is the root of this navigation controller, so two controllers mean that the search
    // page was pushed on top of it.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto search = std::dynamic_pointer_cast<HNPSearchViewController>(navigation->topViewController());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->view()->backgroundColor(), ui::Color::rgb(239, 239, 239));
    // The page asks with what is typed in its field.
    ui.type("摄影");
    ui.press(ui::Key::Return);
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("app/app_search").empty(); }));
    EXPECT_EQ(server().requests("app/app_search").back().param("title"), "摄影");
}

TEST_F(RecommendTabTest, TheCarouselKeepsItsLastGoodListAcrossFailuresAndRestarts)
{
    // Removes the fixture's standing empty reply, so the carousel is answered by the replies
    // queued in this test.
    server().on(kCarousel, nullptr);
    server().enqueue(
        kCarousel, standin::Reply::json(carouselReply({{900001, ""}, {900002, "http://a.b/c"}, {3, ""}})));
    auto tab = show(standin::Reply::json(page(1, 3)));
    ASSERT_TRUE(pumpUntil([&] { return !tab->slideView()->isHidden(); }));
    const double width = tab->slideView()->frame().width();
    EXPECT_DOUBLE_EQ(tab->headView()->frame().height(), width * HotDotSlideView::kBannerRatio);
    EXPECT_DOUBLE_EQ(tab->slideView()->page()->frame().width(), 36);
    EXPECT_EQ(tab->slideView()->page()->numberOfPages(), 3);

    // A refusal and a failure leave the archive as it was.
    for (auto reply : {standin::Reply::json({{"ret", 0}, {"list", base::Json::array()}}),
             standin::Reply::text("x", "text/plain", 500)}) {
        server().enqueue(kCarousel, std::move(reply));
        const size_t before = server().requests(kCarousel).size();
        tab->slideView()->requestData();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kCarousel).size() > before; }));
        // The count above shows only that the request arrived. The list is checked once the reply
        // has been dealt with as well.
        waitUntilIdle();
        EXPECT_EQ(tab->slideView()->homeScrollView()->pics.size(), 5u); // padded: last, three, first
    }

    restartProcess();
    net::Reachability::shared().setForcedStatus(net::Reachability::Status::ReachableViaWiFi);
    // No carousel reply is queued after the restart, so the three pages shown here come from the
    // archive.
    auto shown = HotDotSlideView::make({0, 0, 320, 120});
    EXPECT_FALSE(shown->isHidden());
    EXPECT_EQ(shown->page()->numberOfPages(), 3);
    const base::Json& pics = shown->homeScrollView()->pics;
    ASSERT_EQ(pics.size(), 5u);
    // The padded list starts with a copy of the last item, so index 1 is post 900001 and index 2
    // is post 900002, the one with the address.
    EXPECT_EQ(base::stringValue(pics[2], "url"), "http://a.b/c");
    EXPECT_NE(base::stringValue(pics[1], "pic").find("w=640"), std::string::npos);
    EXPECT_NE(base::stringValue(pics[1], "pic").find("h=1280"), std::string::npos);
}

TEST_F(RecommendTabTest, AnEmptyCarouselShrinksTheHeader)
{
    auto tab = show(standin::Reply::json(page(1, 3)));
    // The fixture's empty reply is what hides the carousel here.
    ASSERT_TRUE(pumpUntil([&] { return tab->slideView()->isHidden(); }));
    EXPECT_DOUBLE_EQ(tab->headView()->frame().height(), HotDotSlideView::kEmptyHeight);
    // The table must still hold this very view as its header after the height has changed.
    EXPECT_EQ(tab->tableView()->tableHeaderView(), tab->headView());
}

// Before the carousel's own reply, an archive that cannot be read leaves no empty band over the list:
// the header is as low as with nothing to show; an archive that reads shows its pictures.
TEST_F(RecommendTabTest, ADamagedCarouselArchiveCollapsesTheHeaderBeforeTheReply)
{
    const std::string path = HotDotSlideView::archivePath();
    // The archive is written by the archiver itself under the carousel's key, so the intact case
    // uses real bytes and the damaged ones are derived from them.
    ASSERT_TRUE(ArchiverAndUnarchiver().archiverPath(
        path, carouselReply({{900001, ""}, {900002, ""}, {3, ""}}), HotDotSlideView::kArchiveKey));
    const std::string whole = base::readFile(path).value();
    // Makes sure that there is enough content for half of it to be a real truncation.
    ASSERT_GT(whole.size(), 16u);
    std::string noise(whole.size(), '\0');
    // A fixed seed gives the same noise in every run. The unsigned product wraps round by
    // definition, and the top byte is taken because the low bits of such a generator repeat after
    // a short cycle.
    uint32_t seed = 12345;
    for (char& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 24);
    }
    struct Case {
        const char* name;
        std::optional<std::string> bytes; // none: no archive at all
        bool shows;
    };
    const Case cases[] = {
        {"intact", whole, true},
        {"random bytes", noise, false},
        {"truncated", whole.substr(0, whole.size() / 2), false},
        {"empty", std::string(), false},
        {"missing", std::nullopt, false},
    };
    const double banner = ui::Screen::main().size().width * HotDotSlideView::kBannerRatio;
    // The carousel replies stay held until all cases are done. An answer with its one post would
    // otherwise resize the header and hide what the archive alone led to.
    std::vector<std::shared_ptr<standin::Hold>> replies;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without bytes removes the file, which is there to remove because the case before
        // it wrote an empty one.
        if (c.bytes)
            ASSERT_TRUE(base::writeFileAtomically(path, *c.bytes));
        else
            ASSERT_TRUE(base::removeItem(path));
        replies.push_back(server().hold(kCarousel, standin::Reply::json(carouselReply({{1, ""}}))));
        server().enqueue(kHots, standin::Reply::json(page(1, 3)));
        const size_t before = server().requests(kCarousel).size();
        auto tab = std::make_shared<HNPHotViewController>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(tab));
        ui.settle();
        // show() is not used in this loop, since it waits for the carousel's reply. Here the
        // request only has to be on its way.
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kCarousel).size() > before; }));
        ui.settle();
        EXPECT_EQ(tab->slideView()->isHidden(), !c.shows);
        EXPECT_DOUBLE_EQ(tab->headView()->frame().height(), c.shows ? banner : HotDotSlideView::kEmptyHeight);
        EXPECT_DOUBLE_EQ(
            tab->slideView()->frame().height(), c.shows ? banner : HotDotSlideView::kEmptyHeight);
        EXPECT_EQ(tab->tableView()->tableHeaderView(), tab->headView());
        window->setRootViewController(nullptr);
    }
    for (const auto& reply : replies)
        reply->release();
}

TEST_F(RecommendTabTest, FollowedChannelNewsIsIndexedByChannelOnce)
{
    // The ids come as strings and as a number, and channel 103 has no news, to show that matching
    // ignores the type and that such a row stays as it is.
    const base::Json held = base::Json::array({{{"id", "101"}, {"kind", "drunmel_pd"}, {"post_num", "1"}},
        {{"id", 102}, {"kind", "drunmel_pd"}}, {{"id", "103"}, {"kind", "drunmel_pd"}}});
    // Channel 102 appears twice, as a string and as a number; the later entry wins, giving
    // post_num "8". The text entry and the one without kind_id are passed over.
    const base::Json news
        = base::Json::array({{{"kind_id", 101}, {"post_num", 5}, {"cur_post_num", 2}, {"user_num", 9}},
            {{"kind_id", "102"}, {"post_num", 1}}, {{"kind_id", 102}, {"post_num", 8}, {"user_num", "4"}},
            "junk", {{"post_num", 3}}});
    const base::Json merged = HNPHotViewController::tableDataWithArr(held, news);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0],
        base::Json({{"id", "101"}, {"kind", "drunmel_pd"}, {"post_num", "5"}, {"cur_post_num", "2"},
            {"user_num", "9"}}));
    // The counts become strings and the absent cur_post_num becomes "0", while id keeps the type
    // it had.
    EXPECT_EQ(merged[1],
        base::Json({{"id", 102}, {"kind", "drunmel_pd"}, {"post_num", "8"}, {"cur_post_num", "0"},
            {"user_num", "4"}}));
    EXPECT_EQ(merged[2], held[2]);
    // A first argument that is not an array gives an empty array, even when there is news.
    EXPECT_EQ(HNPHotViewController::tableDataWithArr("x", news), base::Json::array());
}

TEST_F(RecommendTabTest, HostileRepliesKeepTheRowsAndTheCache)
{
    auto tab = show(standin::Reply::json(page(1, 15)));
    const auto cached = KRVUrlCacher().queryByUrlStr(HNPHotViewController::urlCacherStr());
    // Each of these fails as a first page: a list that is no array, items that are no objects, a
    // ret of "0" as a string beside a usable post, a session error, plain text, and an array in
    // place of the object.
    const std::vector<standin::Reply> replies = {standin::Reply::json({{"ret", 1}, {"list", "x"}}),
        standin::Reply::json({{"ret", 1}, {"list", {1, 2}}}),
        standin::Reply::json({{"ret", "0"}, {"list", {hotPost(5)}}}),
        standin::Reply::json({{"ret", 0}, {"msg", "session_error"}}), standin::Reply::text("not json"),
        standin::Reply::json(base::Json::array())};
    for (const auto& reply : replies) {
        load(*tab, &PageLoader::refresh, reply);
        // Lets the ten seconds of this failure pass before the next reply is pulled.
        advance(11);
        EXPECT_EQ(hotIds(*tab), hotRange(1, 15));
        EXPECT_EQ(KRVUrlCacher().queryByUrlStr(HNPHotViewController::urlCacherStr()), cached);
    }
    // Items of other types make posts of their defaults, never a crash; one without a post id no row.
    load(*tab, &PageLoader::refresh,
        standin::Reply::json({{"ret", 1},
            {"list", {{{"post_id", 9}, {"subject", 5}, {"img_list", "x"}}, {{"post_id", {1}}}, 7}}}));
    // The number 9 becomes the id "9" in spite of the odd subject and img_list. The item whose id
    // is an array and the bare 7 give no row.
    EXPECT_EQ(hotIds(*tab), (std::vector<std::string>{"9"}));
}

// Rows whose "post_id" names no post are dropped; a page with no row left fails as any failed page
// does (the rows shown and the cached page stay, its control turns for the failure's ten seconds),
// and the cache changes with the first page that has rows to show.
TEST_F(RecommendTabTest, RowsWithoutAUsablePostIdAreDroppedAndKeepTheCache)
{
    auto tab = show(standin::Reply::json(page(1, 15)));
    const auto cached = KRVUrlCacher().queryByUrlStr(HNPHotViewController::urlCacherStr());
    ASSERT_TRUE(cached);
    // Values that cannot be a positive 64-bit signed id: 9.3e18 lies above the limit of about
    // 9.22e18, 1.5 is no whole number, and "12abc" and " 12" are not purely digits.
    const base::Json impossible[]
        = {1e30, -1e30, 9.3e18, 1.5, 0, -7, "0", "", "abc", "12abc", " 12", "99999999999999999999",
            18446744073709551615ULL, nullptr, base::Json::array({1}), base::Json::object()};
    base::Json bad = base::Json::array();
    for (const base::Json& id : impossible) {
        // The row is complete apart from its id, so nothing else can be the reason for dropping
        // it.
        base::Json row = hotPost(0);
        row["post_id"] = id;
        bad.push_back(row);
    }
    base::Json missing = hotPost(0);
    missing.erase("post_id");
    bad.push_back(missing);

    auto header = tab->loader()->header();
    auto footer = tab->loader()->footer();
    load(*tab, &PageLoader::refresh, standin::Reply::json({{"ret", 1}, {"list", bad}}));
    EXPECT_EQ(hotIds(*tab), hotRange(1, 15));
    // The table is asked too, since its row count has to agree with the data list.
    EXPECT_EQ(tab->tableView()->numberOfRowsInSection(0), 15);
    EXPECT_EQ(KRVUrlCacher().queryByUrlStr(HNPHotViewController::urlCacherStr()), cached);
    advance(9.5);
    EXPECT_TRUE(header->isRefreshing());
    advance(1);
    EXPECT_FALSE(header->isRefreshing());
    load(*tab, &PageLoader::loadMore, standin::Reply::json({{"ret", 1}, {"list", bad}}));
    EXPECT_EQ(hotIds(*tab), hotRange(1, 15));
    // A failed pull up first looks like the end of the list and goes back to Idle after ten
    // seconds.
    EXPECT_EQ(footer->state(), kits::RefreshState::NoMoreData);
    advance(11);
    EXPECT_EQ(footer->state(), kits::RefreshState::Idle);

    // The usable rows of a mixed page show, in order, and the page is what the next launch shows first.
    base::Json mixed = base::Json::array({bad[0], hotPost(31), bad[1], hotPost(32)});
    mixed.push_back(hotPost(0));
    // Leading zeros are accepted and dropped, so this row becomes "33"; the whole-valued 34.0
    // below becomes "34".
    mixed.back()["post_id"] = "00033";
    mixed.push_back(hotPost(0));
    mixed.back()["post_id"] = 34.0;
    load(*tab, &PageLoader::refresh, standin::Reply::json({{"ret", 1}, {"list", mixed}}));
    EXPECT_EQ(hotIds(*tab), (std::vector<std::string>{"31", "32", "33", "34"}));
    const auto stored = KRVUrlCacher().queryByUrlStr(HNPHotViewController::urlCacherStr());
    ASSERT_TRUE(stored);
    // The cache keeps the page as it was received: six items, of which only four give rows. A tab
    // that reads it has to drop the unusable ones again.
    EXPECT_EQ(base::find(*stored, "list")->size(), mixed.size());

    // Holding the network reply shows that the next tab's four rows come from the cached page.
    auto held = server().hold(kHots, standin::Reply::json(page(1, 3)));
    auto next = std::make_shared<HNPHotViewController>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(next));
    ui.settle();
    EXPECT_EQ(hotIds(*next), (std::vector<std::string>{"31", "32", "33", "34"}));
    held->release();
    ASSERT_TRUE(pumpUntil([&] { return hotIds(*next) == hotRange(1, 3); }));
}

// The first screen a member sees says when it cannot load: a failed first page over an empty list shows
// the failure words (a touch on them asks again), over a full list it keeps the rows and says nothing
// over them.
TEST_F(RecommendTabTest, AFailedFirstPageSaysSoOverAnEmptyListAndKeepsAFullOne)
{
    // A good reply whose only row has no usable id counts as a failed page, so it joins the two
    // network failures below.
    base::Json unusable = hotPost(0);
    unusable["post_id"] = "abc";
    struct Case {
        const char* name;
        standin::Reply reply;
    } const cases[] = {
        {"unreachable", standin::Reply::dropped()},
        {"HTTP 500", standin::Reply::text("Internal Server Error", "text/plain", 500)},
        {"no usable id", standin::Reply::json({{"ret", 1}, {"list", {unusable}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing cached to show meanwhile.
        KRVUrlCacher().insertUrlStr(
            HNPHotViewController::urlCacherStr(), {{"ret", 1}, {"list", base::Json::array()}});
        auto tab = show(c.reply);
        // The words must still be there after the failure's ten seconds are over.
        advance(11);
        ui.settle();
        EXPECT_TRUE(hotIds(*tab).empty());
        auto said = ui.findText("网络有误,请重试");
        ASSERT_NE(said, nullptr) << ui.describeScreen();
        // The words belong to the table itself and are not laid over it by another view.
        EXPECT_TRUE(said->isDescendantOf(tab->tableView().get()));

        // The service is back: a touch on the words loads the list, and they go.
        server().enqueue(kHots, standin::Reply::json(page(1, 15)));
        ASSERT_TRUE(ui.tap(said));
        ASSERT_TRUE(pumpUntil([&] { return hotIds(*tab) == hotRange(1, 15); }));
        waitUntilIdle();
        ui.settle();
        EXPECT_EQ(ui.findText("网络有误,请重试"), nullptr);

        // The same failure again, now over 15 rows: they stay and the words do not come back.
        load(*tab, &PageLoader::refresh, c.reply);
        advance(11);
        ui.settle();
        EXPECT_EQ(hotIds(*tab), hotRange(1, 15));
        EXPECT_EQ(ui.findText("网络有误,请重试"), nullptr);
    }
}

// No control reaches it: a post played as music from its detail.
TEST_F(RecommendTabTest, APostPlaysAsMusicFromItsDetail)
{
    constexpr const char* kDetail = "lbbs/post_info2";
    server().loadSample(base::Bundle::main().folder() + "/sample");
    auto tab = show(standin::Reply::json(page(1, 3)));
    MusicManager& list = MusicManager::shareManager();
    // One entry is put in first, so the count and currentIndex show whether a reply added
    // anything, and its address can be checked at the end.
    list.AddMusicInfo(MusicInfo::musicInfoWithDictionary({{"name", "旧歌"}, {"mp3Url", "http://old"}}));
    Post post;
    post.postId = "42";
    // Asks for the detail once and waits until the client has nothing active, so the list is read
    // only after the reply has been handled.
    auto ask = [&](standin::Reply reply) {
        server().enqueue(kDetail, std::move(reply));
        const size_t before = server().requests(kDetail).size();
        tab->getFmInfoFromPost(post);
        EXPECT_TRUE(pumpUntil([&] {
            return server().requests(kDetail).size() > before && net::HttpClient::shared().activeCount() == 0;
        }));
        ui.settle();
    };
    // None of these may touch the list: a refusal that still carries a sound tag, a text without
    // such a tag, a tag inside an array instead of a string, and an HTTP failure.
    const std::vector<standin::Reply> nothing
        = {standin::Reply::json({{"ret", 0}, {"msg", "话题不存在"}, {"content_simple", "[yy:72:2000]"}}),
            standin::Reply::json({{"ret", 1}, {"content_simple", "没有声音[f001]"}}),
            standin::Reply::json({{"ret", 1}, {"content_simple", {"[yy:72:2000]"}}}),
            standin::Reply::text("x", "text/plain", 500)};
    for (const auto& reply : nothing) {
        ask(reply);
        EXPECT_EQ(list.countOfModels(), 1);
        EXPECT_EQ(list.currentIndex, 0);
    }

    // The text has two sound tags, and the second, 72, is the one played below. The picture comes
    // from the first entry of img_list, 6003.
    ask(standin::Reply::json({{"ret", 1}, {"post_id", 42}, {"subject", "夜曲"}, {"user_name", "阿木"},
        {"content_simple", "听[yy:71:1000]和[yy:72:2000]"}, {"img_list", {"6003", "6004"}}}));
    const auto sent = server().requests(kDetail).back();
    EXPECT_EQ(sent.param("post_id"), "42");
    EXPECT_EQ(sent.param("post_view"), "hlink");
    EXPECT_EQ(sent.param("need_pm"), "true");
    ASSERT_EQ(list.countOfModels(), 2);
    // The new entry goes to the end, behind the old one, and currentIndex moves from 0 to 1 with
    // it.
    const auto entry = list.dataArray().back();
    EXPECT_EQ(entry->name, "夜曲");
    EXPECT_EQ(entry->singer, "阿木");
    EXPECT_EQ(entry->postId, "42");
    EXPECT_EQ(entry->picUrl, ApiUrl::getImageUrlStrFromID(6003));
    EXPECT_EQ(list.currentIndex, 1);
    EWAudioStreamer& streamer = EWAudioStreamer::shareManager();
    EXPECT_TRUE(streamer.isPlayingCurrentAudioWithUrl(ApiUrl::getNetFMAudioById("72")));
    // Playing starts some time after the address is set, so it is waited for. The old entry is
    // checked only then.
    ASSERT_TRUE(pumpUntil([&] { return streamer.isPlaying(); }));
    // The entry already there keeps its address once the new one is ready.
    EXPECT_EQ(list.dataArray().front()->mp3Url, "http://old");
}

} // namespace
