/*
 * Drives the hot-posts list against a scripted server and checks its rows, footer, stored page and
 * outgoing parameters. Replies for one path are queued, or held back until released, and the list
 * then loads, refreshes or asks for more through its loader. Pages are built from consecutive ids,
 * so a first id and a count are enough to say which page the rows came from. The fixture keeps the
 * window, the list and the parameters of opened post pages; a test has to create the list, usually
 * through `open`, before it can pull down or up.
 */
#include "posts/hot/HotDotPindaoTableVC.h"
#include "posts/public/KRTiebaPostCell.h"

#include "core/net/KRVUrlCacher.h"
#include "core/store/PostLockedSQL.h"
#include "core/util/QLLocalizable.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/PostpageRoutes.h"

#include "base/JsonValue.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

constexpr const char* kHot = "lbbs/hot_posts2";
// The tests write under this key to plant a cached page, and read it to see what the list has
// stored.
constexpr const char* kCacheKey = "lbbs/get_hots#tvx_kind:tolvex_10001";

// Post `id` in channel 100 + id % 7; every third one carries a picture of exactly 60 points
// (dropped from the row) before a wide one.
base::Json hotPost(int id)
{
    // `read_num` equals the id, so rows can be told apart by their counts. Post 3, for instance,
    // is in channel 103 with 3 reads, 2 praises and 3 replies.
    base::Json post = {{"post_id", std::to_string(id)}, {"subject", "热帖" + std::to_string(id)},
        {"uid", 500 + id}, {"kind_id", 100 + id % 7}, {"read_num", id}, {"praise_num", 2}, {"reply_num", 3}};
    if (id % 3 == 0) {
        // Sizes are looked up by picture id: "61" is 120 by 90 and gets dropped, "62" is 400 by
        // 300 and stays as the only picture of the row.
        post["img_list"] = {"61", "62"};
        post["img_wh"] = {{"w61", 120}, {"h61", 90}, {"w62", 400}, {"h62", 300}};
    }
    return post;
}

base::Json hotPage(int first, int count)
{
    // Starts as an explicit array, so a page without posts would still carry an empty list and not
    // null. `hotPage(16, 15)` holds posts 16 to 30.
    base::Json list = base::Json::array();
    for (int id = first; id < first + count; ++id)
        list.push_back(hotPost(id));
    return {{"ret", 1}, {"list", list}};
}

std::vector<std::string> rowIds(const HotDotPindaoTableVC& list)
{
    // Read from the list's data and not from visible cells, so rows scrolled off screen count too,
    // and their order is compared as well.
    std::vector<std::string> ids;
    for (const auto& post : list.dataList())
        ids.push_back(post->postId);
    return ids;
}

std::vector<std::string> idsFrom(int first, int count)
{
    // Covers the same half-open range as `hotPage`, so equal arguments describe the same page.
    std::vector<std::string> ids;
    for (int id = first; id < first + count; ++id)
        ids.push_back(std::to_string(id));
    return ids;
}

// `list` and `navigation` are null until `open` or the test itself sets them, and the pull helpers
// and `footerTitle` dereference `list` directly.
class HotPostsTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // The footer check compares Chinese text, so the language has to be fixed first.
        QLLocalizable::initUserLanguageToChinese();
        // A plain controller takes the place of the post page, and the parameters it was opened
        // with are kept in `opened`.
        ScreenRouter::shared().registerRoute(
            postpage::kPostRoute, [this](const postpage::PostPageParams& params) {
                opened.push_back(params);
                return std::make_shared<ui::ViewController>();
            });
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    // The list on screen, its first page answered by `first`.
    void open(standin::Reply first)
    {
        // The reply is queued and the requests counted before the list exists, so the request
        // waited for is the new list's own. The count is relative because a test may open several
        // lists: the second one starts from at least 1.
        server().enqueue(kHot, std::move(first));
        const size_t before = server().requests(kHot).size();
        list = std::make_shared<HotDotPindaoTableVC>(ui::TableViewStyle::Plain);
        list->setTitle("最热话题");
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        ui.settle();
        settle(before + 1);
    }

    // Waits until `count` hot-list requests have been answered.
    void settle(size_t count)
    {
        // Both conditions matter. The request count shows that the request went out but not that
        // its answer was handled, and a loader at rest could also be one that has not asked yet.
        // ASSERT_TRUE also obliges this helper to return void.
        ASSERT_TRUE(pumpUntil(
            [&] { return server().requests(kHot).size() >= count && !list->loader()->isLoading(); }));
        ui.settle();
    }

    void pullDown(standin::Reply reply)
    {
        // The answer has to be waiting before `refresh` asks for it, and the count has to be taken
        // before the request adds to it.
        server().enqueue(kHot, std::move(reply));
        const size_t before = server().requests(kHot).size();
        list->loader()->refresh();
        settle(before + 1);
    }

    void pullUp(standin::Reply reply)
    {
        server().enqueue(kHot, std::move(reply));
        const size_t before = server().requests(kHot).size();
        // The list picks the index itself: normally the number of rows held, but 0 after a failed
        // pull-down.
        list->loader()->loadMore();
        settle(before + 1);
    }

    std::string footerTitle() const
    {
        // The failure message is stored as the title of the idle state, while the end of the list
        // is a state of its own, so tests check that through `state()`.
        return list->loader()->footer()->titleForState(kits::RefreshState::Idle);
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<HotDotPindaoTableVC> list;
    // What the post pages opened were given.
    std::vector<postpage::PostPageParams> opened;
};

TEST_F(HotPostsTest, TheCachedPageShowsFirstWithReadMarksThenTheNetworksFirstPageReplacesAndIsStored)
{
    // Cached ids 900 to 902 and network ids 1 to 15 do not overlap, so the rows show their source.
    // Of the ids marked as read, 901 is row 1 of the cached page and 3 is row 2 of the network's.
    ASSERT_TRUE(KRVUrlCacher().insertUrlStr(kCacheKey, hotPage(900, 3)));
    ASSERT_TRUE(PostLockedSQL().insertPostId("901"));
    ASSERT_TRUE(PostLockedSQL().insertPostId("3"));

    // Holding the answer keeps the request pending, which gives time to check the cached rows
    // before they are replaced.
    auto network = server().hold(kHot, standin::Reply::json(hotPage(1, 15)));
    list = std::make_shared<HotDotPindaoTableVC>();
    navigation = std::make_shared<ui::NavigationController>(list);
    window->setRootViewController(navigation);
    ui.settle();
    EXPECT_EQ(rowIds(*list), idsFrom(900, 3));
    EXPECT_TRUE(list->dataList()[1]->isLocked);
    EXPECT_FALSE(list->dataList()[0]->isLocked);
    EXPECT_NE(ui.findText("热帖900"), nullptr);

    network->release();
    // Waits on the rows, because a held request is already counted before its answer is released.
    ASSERT_TRUE(pumpUntil([&] { return rowIds(*list) == idsFrom(1, 15); }));
    ui.settle();
    // The index must be 0 even though three cached rows were showing: they do not count as a
    // loaded page.
    const auto sent = server().requests(kHot).front();
    const std::vector<std::pair<std::string, std::string>> expected = {{"tvx_kind", "tolvex_10001"},
        {"index", "0"}, {"size", "15"}, {"need_img", "yes"}, {"need_imgs", "yes"}, {"need_whs", "yes"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(sent.param(key), value) << key;
    EXPECT_TRUE(list->dataList()[2]->isLocked);
    // Pictures of 60 points or less are dropped from the row.
    EXPECT_EQ(list->dataList()[2]->imageList, std::vector<std::string>{"62"});
    // The stored list now begins with post 1 instead of 900, so the network's page has taken the
    // place of the cached one.
    auto stored = KRVUrlCacher().queryByUrlStr(kCacheKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(base::stringValue((*stored)["list"][0], "post_id"), "1");

    // Rows are post-bar cells as high as the post asks, without their top band.
    auto cell = std::dynamic_pointer_cast<KRTiebaPostCell>(list->tableView()->cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->lineImgView()->isHidden());
    EXPECT_DOUBLE_EQ(list->tableView()->rectForRow({0, 2}).height(),
        KRTiebaPostCell::getCellHeightByPost(*list->dataList()[2]));
}

TEST_F(HotPostsTest, PagesFollowTheRowsHeldAndTheFooterSaysWhenAPageFailsOrNoneIsLeft)
{
    open(standin::Reply::json(hotPage(1, 15)));
    pullUp(standin::Reply::json(hotPage(16, 15)));
    // The index is the number of rows held when asking: 15 after one page, 30 after two.
    EXPECT_EQ(server().requests(kHot).back().param("index"), "15");
    EXPECT_EQ(rowIds(*list), idsFrom(1, 30));

    // A refusal by the server and a dropped connection end alike: the rows stay, the next request
    // repeats index 30, and the footer shows its own text instead of the server's `msg`.
    for (const auto& failure :
        {standin::Reply::json({{"ret", 0}, {"msg", "忙"}}), standin::Reply::dropped()}) {
        pullUp(failure);
        EXPECT_EQ(server().requests(kHot).back().param("index"), "30");
        EXPECT_EQ(rowIds(*list), idsFrom(1, 30));
        EXPECT_EQ(footerTitle(), "加载失败,请检查网络");
    }
    // `not_have` turns a `ret` of 0 from a failure into the end of the list.
    pullUp(standin::Reply::json({{"ret", 0}, {"not_have", 1}}));
    EXPECT_EQ(list->loader()->footer()->state(), kits::RefreshState::NoMoreData);
    EXPECT_EQ(rowIds(*list), idsFrom(1, 30));

    // An empty first page empties the table, keeps the stored one and ends the list saying it is empty.
    pullDown(standin::Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    EXPECT_TRUE(list->dataList().empty());
    auto stored = KRVUrlCacher().queryByUrlStr(kCacheKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["list"].size(), 15u);
    EXPECT_EQ(list->loader()->footer()->state(), kits::RefreshState::NoMoreData);
}

TEST_F(HotPostsTest, AfterAFailedPullDownTheFooterAsksForTheFirstPageAndReplacesTheRows)
{
    open(standin::Reply::json(hotPage(1, 15)));
    pullDown(standin::Reply::json({{"ret", 0}}));
    // The flag outlives the failed request. It stays set until a first page arrives, which is why
    // the footer load below asks for index 0 and replaces posts 1 to 15 with 40 to 54 instead of
    // appending.
    EXPECT_TRUE(list->isPullDownRefreshing());
    EXPECT_EQ(rowIds(*list), idsFrom(1, 15));
    pullUp(standin::Reply::json(hotPage(40, 15)));
    EXPECT_EQ(server().requests(kHot).back().param("index"), "0");
    EXPECT_FALSE(list->isPullDownRefreshing());
    EXPECT_EQ(rowIds(*list), idsFrom(40, 15));
}

TEST_F(HotPostsTest, AFooterPageAskedBeforeAPullDownIsDropped)
{
    open(standin::Reply::json(hotPage(1, 15)));
    auto late = server().hold(kHot, standin::Reply::json(hotPage(16, 15)));
    list->loader()->loadMore();
    // Request 1 was the opening page, so a count of 2 means the footer request is out before the
    // pull-down starts.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kHot).size() == 2; }));
    pullDown(standin::Reply::json(hotPage(100, 15)));
    late->release();
    // Gives the late page time to arrive. Without this wait the check could pass simply because
    // posts 16 to 30 had not come in yet.
    waitUntilIdle();
    EXPECT_EQ(rowIds(*list), idsFrom(100, 15));
}

TEST_F(HotPostsTest, ARowOpensItsPostWhoseCountsAndDeletionComeBackToThatRowOnly)
{
    base::Json first = hotPage(1, 4);
    first["list"][3]["url"] = "http://127.0.0.1/site/event.html";
    open(standin::Reply::json(first));

    list->didSelectRowAtIndexPath(*list->tableView(), {0, 2});
    ui.settle();
    auto page = navigation->topViewController();
    ASSERT_TRUE(ScreenRouter::isScreen(page, routes::kPost));
    ASSERT_EQ(opened.size(), 1u);
    // Row 2 is post 3, whose channel is 100 + 3 % 7 = 103. The index handed over is the one the
    // page later uses to report back; the default of -1 makes a missing index fail.
    EXPECT_EQ(opened[0].parameters.value("post_id", ""), "3");
    EXPECT_EQ(opened[0].parameters.value("kind_id", ""), "103");
    EXPECT_EQ(opened[0].parameters.value("index", -1), 2);
    // The cast is needed because the delegate is a base part of the list, whose address may differ
    // from that of the list object.
    EXPECT_EQ(opened[0].delegate.lock().get(), static_cast<PostViewControllerDelegate*>(list.get()));

    Post counts;
    counts.readNum = 70;
    counts.zan = 80;
    counts.replyNum = 90;
    // Indexes outside the rows change nothing.
    for (long index : {4L, -1L, 99L}) {
        list->postViewController(*page, index, counts);
        list->postViewControllerDeleteWithIndex(*page, index);
    }
    EXPECT_EQ(rowIds(*list), idsFrom(1, 4));
    list->postViewController(*page, 2, counts);
    for (size_t row = 0; row < 4; ++row) {
        const Post& post = *list->dataList()[row];
        // Row r holds post r + 1, so an untouched row still reads r + 1, with the 2 and 3 that
        // `hotPost` gave it.
        EXPECT_EQ(post.readNum, row == 2 ? 70 : static_cast<int>(row + 1)) << row;
        EXPECT_EQ(post.zan, row == 2 ? 80 : 2) << row;
        EXPECT_EQ(post.replyNum, row == 2 ? 90 : 3) << row;
    }
    // Post 4 moves up from row 3 to row 2, and the table's own row count has to follow the data.
    list->postViewControllerDeleteWithIndex(*page, 2);
    EXPECT_EQ(rowIds(*list), (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(HotPostsTest, HostileRepliesAndCachedCopiesKeepTheRowsAndTheStoredPage)
{
    // A stored page whose items are not posts shows nothing; items with fields of any type are posts.
    const base::Json oddPost
        = {{"post_id", {{"a", 1}}}, {"img_list", "x"}, {"img_wh", {1}}, {"kind_id", "abc"}, {"subject", 5}};
    // Each copy is paired with the number of rows it should show. In the last one `oddPost` is an
    // object and becomes a row, while the bare 7 is skipped, which leaves 1.
    const std::vector<std::pair<base::Json, size_t>> cachedCopies = {{{{"list", "帖子"}}, 0},
        {{{"list", {1, "2", nullptr}}}, 0}, {base::Json::array({1, 2}), 0}, {{{"list", {oddPost, 7}}}, 1}};
    for (const auto& [cached, rows] : cachedCopies) {
        SCOPED_TRACE(cached.dump());
        ASSERT_TRUE(KRVUrlCacher().insertUrlStr(kCacheKey, cached));
        // The network's answer is a failure, so the rows can only come from the cached copy.
        open(standin::Reply::json({{"ret", 0}}));
        EXPECT_EQ(list->dataList().size(), rows);
        window->setRootViewController(nullptr);
        ui.settle();
    }

    open(standin::Reply::json(hotPage(1, 15)));
    // Taken once after a good first page; every later comparison is with this whole value, so a
    // partial overwrite would show up too.
    const auto stored = KRVUrlCacher().queryByUrlStr(kCacheKey);
    ASSERT_TRUE(stored);
    // In turn: a web page, JSON cut short, a list that is text, a list of numbers, a `ret` that is
    // not a number, an array at the top level and a status of 500. The fifth carries the
    // well-formed posts 50 and 51, so its `ret` alone has to keep them out.
    const std::vector<standin::Reply> hostile = {standin::Reply::text("<html>busy</html>", "text/html"),
        standin::Reply::text("{\"ret\":1,\"list\":[", "application/json"),
        standin::Reply::json({{"ret", 1}, {"list", "帖子"}}),
        standin::Reply::json({{"ret", 1}, {"list", {1, 2}}}),
        standin::Reply::json({{"ret", "一"}, {"list", hotPage(50, 2)["list"]}}),
        standin::Reply::json(base::Json::array({1})), standin::Reply::text("oops", "text/plain", 500)};
    for (const auto& reply : hostile) {
        SCOPED_TRACE(reply.body);
        pullDown(reply);
        EXPECT_EQ(rowIds(*list), idsFrom(1, 15));
        pullUp(reply);
        EXPECT_EQ(rowIds(*list), idsFrom(1, 15));
        EXPECT_EQ(KRVUrlCacher().queryByUrlStr(kCacheKey), stored);
    }
}

} // namespace
