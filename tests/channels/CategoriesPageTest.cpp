/*
 * Drives the categories page, which shows a list of categories beside the channels of the chosen
 * one, against a scripted service. The page first shows what the cache holds and then asks for the
 * category list; a category without a cached first page has one fetched, and the footer loads
 * further pages. Tests fill the cache or the script before opening, then turn the loop until the
 * expected number of requests has been sent and answered. Where only a reply's shape matters, it
 * is handed straight to the page's handlers. The checks cover both the rows shown and the replies
 * cached.
 */
#include "channels/ChannelsActions.h"
#include "channels/public/ChannelsScreens.h"
#include "channels/tabs/KRPindaoKindView.h"
#include "channels/tabs/ShequPindaoKindVC.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "core/app/ChannelKind.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/store/HNPShequPindaoKindCacher.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace velmora::test;

namespace categories_page {

// The category list and the channel pages both use this action; the "op" parameter tells them
// apart.
constexpr const char* kAction = "lbbs/new_class_api";

base::Json kindList(const std::vector<std::pair<std::string, std::string>>& kinds)
{
    base::Json list = base::Json::array();
    for (const auto& [id, name] : kinds)
        list.push_back({{"class_id", id}, {"class_name", name}});
    return {{"ret", 1}, {"list", list}};
}

// Ids run from first to first + count - 1, so channelPage(100, 3) holds 100, 101 and 102. They are
// numbers here, while ids() and range() give text; range() with the same arguments is the matching
// expectation.
base::Json channelPage(int first, int count)
{
    base::Json list = base::Json::array();
    for (int i = first; i < first + count; ++i)
        list.push_back({{"id", i}, {"kind", "频道" + std::to_string(i)}, {"img_id", 0}, {"k_status", 0}});
    return {{"ret", 1}, {"list", list}};
}

std::vector<std::string> ids(const std::vector<std::shared_ptr<Pindao>>& channels)
{
    std::vector<std::string> out;
    for (const auto& channel : channels)
        out.push_back(channel->pindaoId);
    return out;
}

std::vector<std::string> range(int first, int count)
{
    std::vector<std::string> out;
    for (int i = first; i < first + count; ++i)
        out.push_back(std::to_string(i));
    return out;
}

// The replies the stand-in gives, by "op" and then by "class_id" and "begin"; unscripted requests
// are dropped. A reply is used once.
class Script {
public:
    void kinds(standin::Reply reply) { add("class_list", std::move(reply)); }
    void page(const std::string& classId, const std::string& begin, standin::Reply reply)
    {
        add("class_kinds " + classId + " " + begin, std::move(reply));
    }

    standin::Reply answer(const standin::Request& request)
    {
        // The key has to match the one page() builds: class 7 from row 10 is "class_kinds 7 10",
        // and the category list is just "class_list".
        std::string key = request.param("op");
        if (key == "class_kinds")
            key += " " + request.param("class_id") + " " + request.param("begin");
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = replies_.find(key);
        if (found == replies_.end() || found->second.empty())
            return standin::Reply::dropped();
        // The reply is copied out before the erase, which would leave a reference to the front
        // element dangling.
        standin::Reply reply = found->second.front();
        found->second.erase(found->second.begin());
        return reply;
    }

private:
    void add(const std::string& key, standin::Reply reply)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Replies under one key form a queue: asking for the same page twice gets them in the
        // order they were added.
        replies_[key].push_back(std::move(reply));
    }

    std::mutex mutex_;
    std::map<std::string, std::vector<standin::Reply>> replies_;
};

// A reply held back until `hold` is released.
standin::Reply held(const base::Json& body, std::shared_ptr<standin::Hold> hold)
{
    auto reply = standin::Reply::json(body);
    reply.hold = std::move(hold);
    return reply;
}

class CategoriesPageTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The screens have to be registered before a route to the page can be opened.
        channels::registerScreens();
        // The script is consulted when a request arrives, so replies added in the middle of a test
        // still count.
        server().on(kAction, [this](const standin::Request& request) { return script.answer(request); });
        window = std::make_shared<ui::Window>();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    std::shared_ptr<ShequPindaoKindVC> open()
    {
        // Turns the loop after opening. The first test opens the page by itself instead, because
        // it has to look before that happens.
        auto opened = ScreenRouter::shared().open(routes::kChannelKinds, base::Json::object(), navigation);
        ui.settle();
        auto page = std::dynamic_pointer_cast<ShequPindaoKindVC>(opened.screen);
        EXPECT_TRUE(page);
        return page;
    }

    size_t sent(const std::string& op)
    {
        size_t count = 0;
        for (const auto& request : server().requests(kAction))
            count += request.param("op") == op;
        return count;
    }

    // Turns the loop until the client has sent `count` requests of `op` and their replies are in.
    void settleAfter(const std::string& op, size_t count)
    {
        // The count is a total for the test, not the number of new requests, so successive waits
        // pass 1, 2, 3. A failure here leaves only this helper, and the test goes on.
        ASSERT_TRUE(pumpUntil([&] { return sent(op) >= count; }));
        waitUntilIdle();
        ui.settle();
    }

    // Stores a whole reply, not just its list: the categories under kKindsCacheId, a first page
    // under its category's id.
    static void cache(const std::string& id, const base::Json& reply)
    {
        ASSERT_TRUE(HNPShequPindaoKindCacher::sharedManager().insertKindId(id, reply));
    }
    // A category with no cache entry reads as an empty list, just like one whose cached list is
    // empty.
    static std::vector<std::string> cachedIds(const std::string& id)
    {
        std::vector<std::string> out;
        if (auto reply = HNPShequPindaoKindCacher::sharedManager().queryListByKindId(id))
            for (const auto& item : (*reply)["list"])
                out.push_back(base::stringValue(item, "id"));
        return out;
    }

    Script script;
    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(CategoriesPageTest, CachedCategoriesShowAtOnceAndTheServiceListReplacesThem)
{
    cache(ShequPindaoKindVC::kKindsCacheId, kindList({{"1", "生活"}}));
    cache("1", channelPage(100, 3));
    script.kinds(standin::Reply::json(kindList({{"1", "生活"}, {"2", "数码"}})));

    // Loaded without a turn of the loop: no reply can have been handled yet.
    auto opened = ScreenRouter::shared().open(routes::kChannelKinds, base::Json::object(), navigation);
    auto page = std::dynamic_pointer_cast<ShequPindaoKindVC>(opened.screen);
    ASSERT_TRUE(page);
    page->view();
    EXPECT_EQ(page->pindaoKinds().size(), 1u);
    EXPECT_EQ(ids(page->pkView()->pindaoLists()), range(100, 3));
    // With cached rows to show, the page raises no progress indicator while it waits.
    EXPECT_FALSE(kits::ProgressHUD::isVisible());

    settleAfter("class_list", 1);
    ASSERT_TRUE(pumpUntil([&] { return page->pindaoKinds().size() == 2; }));
    const auto request = server().requests(kAction).front();
    EXPECT_EQ(request.param("op"), "class_list");
    EXPECT_EQ(request.param("app_kind"), base::Bundle::main().infoString("app_kind"));
    EXPECT_EQ(page->pkView()->leftView()->numberOfRowsInSection(0), 2);
    auto stored
        = HNPShequPindaoKindCacher::sharedManager().queryListByKindId(ShequPindaoKindVC::kKindsCacheId);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["list"].size(), 2u);
    // The first category's cached page stands: no page was asked for.
    EXPECT_EQ(sent("class_kinds"), 0u);
    EXPECT_EQ(ids(page->pkView()->pindaoLists()), range(100, 3));
    // The placeholder is hidden by its alpha and not removed, so 0 means out of sight and 1 means
    // shown.
    EXPECT_EQ(page->placeHoderView()->alpha(), 0);
}

TEST_F(CategoriesPageTest, WithoutCachedCategoriesAFailureShowsThePlaceholderWhichAsksAgain)
{
    script.kinds(standin::Reply::dropped());
    auto page = open();
    settleAfter("class_list", 1);
    EXPECT_EQ(page->placeHoderView()->alpha(), 1);
    // The last subview lies on top, so nothing of the page covers the placeholder.
    EXPECT_EQ(page->view()->subviews().back(), page->placeHoderView());

    script.kinds(standin::Reply::json(kindList({{"3", "旅行"}})));
    script.page("3", "0", standin::Reply::json(channelPage(1, 4)));
    // Runs the placeholder's retry block directly. The replies it needs are scripted above, since
    // an unscripted request would be dropped.
    page->placeHoderView()->noNetPlaceHolderViewBlock()();
    // Category 3 is known only from the new category reply, so a wait for its page request covers
    // both requests.
    settleAfter("class_kinds", 1);
    EXPECT_EQ(page->placeHoderView()->alpha(), 0);
    EXPECT_EQ(page->pindaoKinds().size(), 1u);
    EXPECT_EQ(ids(page->pkView()->pindaoLists()), range(1, 4));
}

TEST_F(CategoriesPageTest, HostileCategoryRepliesKeepTheCachedCategories)
{
    cache(ShequPindaoKindVC::kKindsCacheId, kindList({{"1", "生活"}, {"2", "数码"}}));
    cache("1", channelPage(100, 3));
    // Each reply lacks an object, a "ret" of 1 or an array as its list. The fourth carries a
    // usable list and is refused for its "ret" alone.
    const std::vector<base::Json> replies = {
        nullptr,
        base::Json::array({1, 2}),
        {{"ret", 0}, {"msg", "session_error"}},
        {{"ret", 0}, {"list", kindList({{"9", "坏"}})["list"]}},
        {{"ret", 1}, {"list", "生活"}},
        {{"ret", 1}},
        {{"ret", "x"}, {"list", base::Json::array()}},
    };
    // No category reply is scripted, so the page's own request fails and it stays on its cache
    // until the replies below are handed in.
    auto page = open();
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.dump());
        page->handleKindsResult(ActionRequest::read<channels::FetchChannelKinds>(reply));
        EXPECT_EQ(page->pindaoKinds().size(), 2u);
        EXPECT_EQ(page->placeHoderView()->alpha(), 0);
        EXPECT_EQ(ids(page->pkView()->pindaoLists()), range(100, 3));
        auto stored
            = HNPShequPindaoKindCacher::sharedManager().queryListByKindId(ShequPindaoKindVC::kKindsCacheId);
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored)["list"].size(), 2u);
    }
}

TEST_F(CategoriesPageTest, FirstPagesAreCachedAndLaterPagesAppend)
{
    script.kinds(standin::Reply::json(kindList({{"7", "音乐"}})));
    script.page("7", "0", standin::Reply::json(channelPage(1, 10)));
    auto page = open();
    settleAfter("class_kinds", 1);
    auto browser = page->pkView();
    EXPECT_EQ(ids(browser->pindaoLists()), range(1, 10));
    EXPECT_EQ(cachedIds("7"), range(1, 10));
    EXPECT_FALSE(kits::ProgressHUD::isVisible());
    const auto first = server().requests(kAction).back();
    EXPECT_EQ(first.param("class_id"), "7");
    EXPECT_EQ(first.param("begin"), "0");
    EXPECT_EQ(first.param("plen"), "10");

    // The next page starts at the number of rows shown: with ten there, "begin" is 10.
    script.page("7", "10", standin::Reply::json(channelPage(11, 10)));
    browser->footer()->beginRefreshing();
    settleAfter("class_kinds", 2);
    EXPECT_EQ(ids(browser->pindaoLists()), range(1, 20));
    EXPECT_FALSE(browser->footer()->isRefreshing());
    // Only first pages go to the cache.
    EXPECT_EQ(cachedIds("7"), range(1, 10));

    // A pull-down replaces the list and the cache.
    script.page("7", "0", standin::Reply::json(channelPage(50, 7)));
    browser->header()->beginRefreshing();
    settleAfter("class_kinds", 3);
    EXPECT_EQ(ids(browser->pindaoLists()), range(50, 7));
    EXPECT_EQ(cachedIds("7"), range(50, 7));
    EXPECT_FALSE(browser->header()->isRefreshing());

    // With fewer than ten shown, a pull-up asks again from the start and replaces the list.
    script.page("7", "0", standin::Reply::json(channelPage(60, 8)));
    browser->footer()->beginRefreshing();
    settleAfter("class_kinds", 4);
    EXPECT_EQ(server().requests(kAction).back().param("begin"), "0");
    EXPECT_EQ(ids(browser->pindaoLists()), range(60, 8));
    // A pull-up that starts again from 0 counts as a first page, so it replaces the cached reply
    // too.
    EXPECT_EQ(cachedIds("7"), range(60, 8));
    EXPECT_FALSE(browser->footer()->isRefreshing());
}

TEST_F(CategoriesPageTest, APageOfACategoryLeftBehindIsDropped)
{
    script.kinds(standin::Reply::json(kindList({{"1", "生活"}, {"2", "数码"}})));
    // Holding this reply keeps the request for category 1 open while the page moves on to category
    // 2.
    auto late = std::make_shared<standin::Hold>();
    script.page("1", "0", held(channelPage(1, 3), late));
    script.page("2", "0", standin::Reply::json(channelPage(20, 2)));
    auto page = open();
    // The request has to be under way before the category changes, or there would be no late page
    // to drop.
    ASSERT_TRUE(pumpUntil([&] { return sent("class_kinds") == 1; }));
    // The argument is a row and not a category id: row 1 is the category with id "2".
    page->pkView()->chooseKind(1);
    ASSERT_TRUE(pumpUntil([&] { return ids(page->pkView()->pindaoLists()) == range(20, 2); }));
    late->release();
    // The connection closed by the client shows that the old request was cancelled, not merely
    // that its reply was ignored.
    ASSERT_TRUE(pumpUntil([&] { return server().closedByClient().size() == 1; }));
    waitUntilIdle();
    EXPECT_EQ(page->pkView()->requestSign(), "2");
    EXPECT_EQ(ids(page->pkView()->pindaoLists()), range(20, 2));
    EXPECT_EQ(cachedIds("2"), range(20, 2));
    // The abandoned page must not reach the cache either, even though it belonged to a real
    // category.
    EXPECT_TRUE(cachedIds("1").empty());
}

TEST_F(CategoriesPageTest, FailedAndHostilePagesKeepTheRowsAndTheCache)
{
    cache(ShequPindaoKindVC::kKindsCacheId, kindList({{"1", "生活"}}));
    cache("1", channelPage(100, 12));
    script.kinds(standin::Reply::json(kindList({{"1", "生活"}})));
    auto page = open();
    settleAfter("class_list", 1);
    auto browser = page->pkView();
    ASSERT_EQ(browser->pindaoLists().size(), 12u);

    // Through the network: a dropped connection and a time-out on a pull-down.
    NetRequest::setTimeoutForTesting(5);
    script.page("1", "0", standin::Reply::dropped());
    // Held for good: only the time-out ends it.
    script.page("1", "0", held(channelPage(1, 2), std::make_shared<standin::Hold>()));
    // Both replies are queued under one key, so the first attempt meets the dropped connection and
    // the second the held reply.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        browser->header()->beginRefreshing();
        // The request must be out before the clock moves; time that passes earlier would not count
        // towards its time-out.
        ASSERT_TRUE(pumpUntil([&] { return sent("class_kinds") == static_cast<size_t>(attempt); }));
        advance(6);
        waitUntilIdle();
        // A failed refresh must end the header's spinning as well, or the next pull-down could not
        // be told from this one.
        ASSERT_TRUE(pumpUntil([&] { return !browser->header()->isRefreshing(); }));
        EXPECT_EQ(ids(browser->pindaoLists()), range(100, 12));
        EXPECT_EQ(cachedIds("1"), range(100, 12));
    }

    // The rest straight into the page, as first pages and as later pages.
    const std::vector<base::Json> replies = {
        nullptr,
        {{"NSUnderlyingError", "timed out"}},
        base::Json::array({channelPage(1, 1)}),
        {{"ret", 0}, {"msg", "session_error"}},
        {{"ret", 0}, {"list", channelPage(1, 2)["list"]}},
        {{"ret", 1}, {"list", "频道"}},
        {{"ret", 1}, {"list", {{"id", 1}}}},
        {{"ret", 1}, {"list", {3, "x"}}},
    };
    auto& pages = *page->channelPages();
    // Wrongly accepted as a first page, a reply would replace the rows and the cache; as a later
    // page it would add rows. The last reply is a true array without a single record, and it must
    // change nothing either.
    for (const bool firstPage : {true, false}) {
        for (const auto& reply : replies) {
            SCOPED_TRACE(std::to_string(firstPage) + " " + reply.dump());
            pages.handleReplyForTesting(reply, firstPage);
            EXPECT_EQ(ids(browser->pindaoLists()), range(100, 12));
            EXPECT_EQ(cachedIds("1"), range(100, 12));
        }
    }

    // Items that are not records are skipped.
    pages.handleReplyForTesting(
        {{"ret", 1}, {"list", {channelPage(5, 1)["list"][0], 3, "x", nullptr}}}, false);
    // Of the four items only the first is a record, so twelve rows become thirteen.
    EXPECT_EQ(browser->pindaoLists().size(), 13u);
}

TEST_F(CategoriesPageTest, AFailedLaterPageTellsTheFooterThereIsNoMoreUntilAnotherCategory)
{
    cache(ShequPindaoKindVC::kKindsCacheId, kindList({{"1", "生活"}, {"2", "数码"}}));
    // Ten cached rows make a full page, so the footer asks on from 10 instead of starting again at
    // 0.
    cache("1", channelPage(100, 10));
    cache("2", channelPage(200, 10));
    script.kinds(standin::Reply::json(kindList({{"1", "生活"}, {"2", "数码"}})));
    auto page = open();
    settleAfter("class_list", 1);
    auto browser = page->pkView();

    // The service ends a category with a refusal, "not_have" or not.
    script.page("1", "10", standin::Reply::json(channelPage(110, 10)));
    // The refusal carries no message, so "ret" 0 alone has to be enough to end the category.
    script.page("1", "20", standin::Reply::json({{"ret", 0}}));
    browser->footer()->beginRefreshing();
    settleAfter("class_kinds", 1);
    ASSERT_EQ(browser->pindaoLists().size(), 20u);
    browser->footer()->beginRefreshing();
    settleAfter("class_kinds", 2);
    EXPECT_EQ(browser->pindaoLists().size(), 20u);
    EXPECT_EQ(browser->footer()->state(), kits::RefreshState::NoMoreData);

    // Another category's channels may load on.
    browser->chooseKind(1);
    EXPECT_EQ(browser->footer()->state(), kits::RefreshState::Idle);
    script.page("2", "10", standin::Reply::json(channelPage(210, 10)));
    browser->footer()->beginRefreshing();
    // The total is 3 because choosing the second category sent nothing: its first page came from
    // the cache, and this request is the footer's.
    settleAfter("class_kinds", 3);
    EXPECT_EQ(ids(browser->pindaoLists()), range(200, 20));
}

TEST_F(CategoriesPageTest, ACertificationChannelOpensWithItsName)
{
    cache(ShequPindaoKindVC::kKindsCacheId, kindList({{"1", "生活"}}));
    base::Json list = base::Json::array();
    // Both rows share id 9 and differ in name and status, so any difference in how they open comes
    // from the row itself.
    list.push_back({{"id", 9}, {"kind", "认证频道"}, {"k_status", 128}});
    list.push_back({{"id", 9}, {"kind", "另一个"}, {"k_status", 129}});
    cache("1", {{"ret", 1}, {"list", list}});
    ASSERT_TRUE(KRVUrlCacher().insertUrlStr(
        "lbbs/bbs_info#uid:" + BrintUtil::getUdidStr() + "#id:9", base::Json{{"ret", 1}, {"k_status", 128}}));
    std::vector<base::Json> opened;
    // Replaces the channel's screen with an empty one that records the parameters it was opened
    // with.
    ScreenRouter::shared().registerRoute(channelHomeForKind(128).screen, [&](const base::Json& parameters) {
        opened.push_back(parameters);
        return std::make_shared<ui::ViewController>();
    });
    script.kinds(standin::Reply::json(kindList({{"1", "生活"}})));
    auto page = open();
    settleAfter("class_list", 1);
    auto browser = page->pkView();
    for (long row : {0, 1})
        browser->didSelectRowAtIndexPath(*browser->rightView(), {0, row});
    ASSERT_EQ(opened.size(), 2u);
    // Both rows end on the same screen, but only the one whose own status is 128 passes its name
    // along; the row with 129 leaves it out.
    EXPECT_EQ(base::stringValue(opened[0], "channel_name"), "认证频道");
    EXPECT_FALSE(base::has(opened[1], "channel_name"));
}

} // namespace categories_page
