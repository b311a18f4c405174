/*
 * Drives the hot-post lists through their whole path: a list controller is put into a window, its
 * loader asks the test server, and the rows, stored page, opened screens and menu are then
 * checked. post() and page() make the server's records, ids() and range() turn rows and
 * expectations into comparable id lists, and show() and load() queue a reply before they trigger
 * the request that uses it. Network answers arrive asynchronously, so a check on loaded data has
 * to follow a wait. The stored pages, read marks and settings are shared with the code under test
 * and are set before the list is shown.
 */
#include "support/ServiceTest.h"
#include "support/SettingsDocument.h"
#include "support/UIDriver.h"

#include "posts/hot/HotGeneralPindaoTableVC.h"
#include "posts/hot/HotNewInteractionTableVC.h"
#include "posts/public/KRTiebaPostCell.h"
#include "posts/rows/PindaoHomeNewsCell.h"

#include "core/app/KRAppSetting.h"
#include "core/net/KRVUrlCacher.h"
#include "core/store/PostLockedSQL.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/WebScreens.h"
#include "web/routes/PostpageRoutes.h"

#include "base/JsonValue.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

constexpr const char* kLatest = "lbbs/new_posts_action2";
constexpr const char* kChannel = "lbbs/new_bbs_posts2";

// The author's id is 300 plus the post's, so post 2 belongs to 302. The two picture widths lie
// around the size limit for list rows: halved to points, 120 gives 60 and is dropped, 122 gives 61
// and is kept. The second is a string, so quoted numbers have to be read too.
base::Json post(int id)
{
    return {{"post_id", std::to_string(id)}, {"subject", "帖子" + std::to_string(id)}, {"uid", 300 + id},
        {"praise_num", 1}, {"reply_num", 2}, {"read_num", 3}, {"img_list", {"71", "72"}},
        {"img_wh", {{"w71", 120}, {"h71", 90}, {"w72", "122"}, {"h72", 90}}}};
}

// A reply holding the ids from first to first + count - 1: page(16, 15) gives 16 to 30, the second
// page of a list that began with page(1, 15).
base::Json page(int first, int count)
{
    base::Json list = base::Json::array();
    for (int i = first; i < first + count; ++i)
        list.push_back(post(i));
    return {{"ret", 1}, {"list", list}};
}

std::vector<std::string> ids(const HotPostListTableVC& list)
{
    std::vector<std::string> out;
    for (const auto& row : list.dataList())
        out.push_back(row->postId);
    return out;
}

std::vector<std::string> range(int first, int count)
{
    std::vector<std::string> out;
    for (int i = first; i < first + count; ++i)
        out.push_back(std::to_string(i));
    return out;
}

class HotPostListsTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // Puts the screens' routes in place before any list is shown, since a row tap opens its
        // target through the router.
        web::registerScreens();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    // Shows `list` in a navigation controller and waits for its first request to be answered.
    void show(const std::shared_ptr<HotPostListTableVC>& list, const char* action, standin::Reply first)
    {
        // Queued before the list enters the window, because showing it is what starts the first
        // request.
        server().enqueue(action, std::move(first));
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        ui.settle();
        // Both conditions are needed: the loader is also idle before it has begun, so only a
        // request that was seen, together with an idle loader, means the answer is in. A failed
        // assertion here ends this helper and not the calling test.
        ASSERT_TRUE(
            pumpUntil([&] { return !server().requests(action).empty() && !list->loader()->isLoading(); }));
        ui.settle();
    }

    // Runs one loader action, such as refresh or loadMore, given as a member pointer. The number
    // of requests is taken before the action and must grow, or the wait could end at once on the
    // idle state left by the previous load.
    void load(HotPostListTableVC& list, void (PageLoader::*act)(), const char* action, standin::Reply reply)
    {
        server().enqueue(action, std::move(reply));
        const size_t before = server().requests(action).size();
        (list.loader()->*act)();
        ASSERT_TRUE(pumpUntil(
            [&] { return server().requests(action).size() > before && !list.loader()->isLoading(); }));
        ui.settle();
    }

    UIDriver ui;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(HotPostListsTest, TheStoredFirstPageShowsBeforeTheNetworkReplacesIt)
{
    auto list = std::make_shared<HotNewInteractionTableVC>();
    // The key joins the action and the list's own parameter. The page is stored under exactly this
    // key below, so a changed key would make the stored rows fail to appear.
    ASSERT_EQ(list->urlCacherStr(), "lbbs/new_posts_action2#app_kind:tolvex_10001");
    ASSERT_TRUE(KRVUrlCacher().insertUrlStr(list->urlCacherStr(), page(900, 2)));
    // Marks the second stored post as read before the list is built; of the two stored rows only
    // that one may come out locked.
    ASSERT_TRUE(PostLockedSQL().insertPostId("901"));

    // Holding the reply keeps the request open, which gives the test time to see the stored rows.
    // Without it the network page could replace them before the checks run.
    auto network = server().hold(kLatest, standin::Reply::json(page(1, 15)));
    navigation = std::make_shared<ui::NavigationController>(list);
    window->setRootViewController(navigation);
    ui.settle();
    EXPECT_EQ(ids(*list), range(900, 2));
    EXPECT_FALSE(list->dataList()[0]->isLocked);
    EXPECT_TRUE(list->dataList()[1]->isLocked);
    EXPECT_NE(ui.findText("帖子900"), nullptr);

    network->release();
    ASSERT_TRUE(pumpUntil([&] { return ids(*list) == range(1, 15); }));
    const auto sent = server().requests(kLatest).front();
    const std::vector<std::pair<std::string, std::string>> expected = {{"app_kind", "tolvex_10001"},
        {"day", "30"}, {"gps_lng", ""}, {"gps_lat", ""}, {"begin", "0"}, {"plen", "15"},
        {"need_flag", "true"}, {"need_img", "true"}, {"need_imgs", "yes"}, {"need_whs", "yes"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(sent.param(key), value) << key;
    // Pictures of 60 points or less are dropped from list rows.
    EXPECT_EQ(list->dataList()[0]->imageList, std::vector<std::string>{"72"});
}

// Three pages of 15 make 45 rows, so the fourth request must begin at 45. Its reply has no list
// and leaves the rows alone. A refresh then starts again from 0 and replaces all 45 rows with the
// first 15.
TEST_F(HotPostListsTest, TheChannelListPagesItsChannelUnderItsOwnKey)
{
    auto list
        = std::make_shared<HotGeneralPindaoTableVC>(HotGeneralPindaoTableVC::Params{"105", std::nullopt});
    show(list, kChannel, standin::Reply::json(page(1, 15)));
    load(*list, &PageLoader::loadMore, kChannel, standin::Reply::json(page(16, 15)));
    load(*list, &PageLoader::loadMore, kChannel, standin::Reply::json(page(31, 15)));
    ASSERT_EQ(list->dataList().size(), 45u);
    load(*list, &PageLoader::loadMore, kChannel, standin::Reply::json({{"ret", 0}, {"not_have", 1}}));
    EXPECT_EQ(server().requests(kChannel).back().param("begin"), "45");
    EXPECT_EQ(list->dataList().size(), 45u);

    load(*list, &PageLoader::refresh, kChannel, standin::Reply::json(page(1, 15)));
    const auto sent = server().requests(kChannel).back();
    EXPECT_EQ(sent.param("begin"), "0");
    EXPECT_EQ(sent.param("id"), "105");
    EXPECT_EQ(sent.param("plen"), "15");
    EXPECT_EQ(ids(*list), range(1, 15));
    // What is stored after the refresh is the first page, 15 records, under a key that ends in the
    // channel's id, so two channels do not overwrite each other's rows.
    auto stored = KRVUrlCacher().queryByUrlStr("lbbs/new_bbs_posts2#id:105");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["list"].size(), 15u);
}

TEST_F(HotPostListsTest, ThePostPageWritesItsCountsBackIntoItsRowOnly)
{
    auto list = std::make_shared<HotNewInteractionTableVC>();
    show(list, kLatest, standin::Reply::json(page(1, 3)));
    Post counts;
    counts.readNum = 40;
    counts.zan = 50;
    counts.replyNum = 60;
    // From here on this variable hides the page() helper, so replies have to be made before it.
    auto page = std::make_shared<ui::ViewController>();
    // For three rows the valid indexes are 0 to 2. These lie far past the end, just past it and
    // before the start; all must be ignored, since the list may have changed while the post page
    // was open.
    for (long index : {5L, 3L, -1L})
        list->postViewController(*page, index, counts);
    for (const auto& row : list->dataList())
        EXPECT_EQ(row->readNum, 3);
    list->postViewController(*page, 1, counts);
    EXPECT_EQ(list->dataList()[1]->readNum, 40);
    EXPECT_EQ(list->dataList()[1]->zan, 50);
    EXPECT_EQ(list->dataList()[1]->replyNum, 60);
    // The counts object carries no id, so an unchanged "2" shows that only the three counts are
    // copied and the row's post is not replaced as a whole.
    EXPECT_EQ(list->dataList()[1]->postId, "2");

    for (long index : {5L, 3L, -1L})
        list->postViewControllerDeleteWithIndex(*page, index);
    EXPECT_EQ(ids(*list), range(1, 3));
    list->postViewControllerDeleteWithIndex(*page, 1);
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"1", "3"}));
}

TEST_F(HotPostListsTest, ARowTapTellsTheStreamerAndOpensThePostForItsRow)
{
    base::Json reply = page(1, 3);
    // Only the third record gets a url. That alone sends its tap to the site page, while the row
    // above it opens the post page.
    reply["list"][2]["url"] = "https://site.example/link";
    auto list = std::make_shared<HotNewInteractionTableVC>();
    show(list, kLatest, standin::Reply::json(reply));
    // What the post page makes of these is tested with the page (tests/postpage).
    std::vector<base::Json> opened;
    // Stands in for the post page: it keeps the parameters it is opened with and returns an empty
    // controller. The index among them is the row's, which the page needs to write its counts back
    // to the right row.
    ScreenRouter::shared().registerRoute(
        postpage::kPostRoute, [&opened](const postpage::PostPageParams& params) {
            opened.push_back(params.parameters);
            return std::make_shared<ui::ViewController>();
        });

    list->didSelectRowAtIndexPath(*list->tableView(), {0, 1});
    ui.settle();
    EXPECT_TRUE(ScreenRouter::isScreen(navigation->topViewController(), routes::kPost));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(base::stringValue(opened[0], "post_id"), "2");
    EXPECT_EQ(base::longLongValue(opened[0], "index"), 1);

    // Goes back to the list first, so that the top controller checked next can only come from the
    // second tap.
    navigation->popToRootViewController(false);
    ui.settle();
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 2});
    ui.settle();
    EXPECT_TRUE(ScreenRouter::isScreen(navigation->topViewController(), routes::kSiteListPage));
}

TEST_F(HotPostListsTest, TheCellStyleChoosesTheChannelRowsAndOnlyNewsRowsCarryTheMenu)
{
    for (const long style : {1L, 0L}) {
        SCOPED_TRACE(style);
        // Has to be set before the list is made, as the style decides both the row class and the
        // height. Each height is compared with the same class's own sum, so rows and heights
        // cannot come from different styles.
        editSetting([&](KRAppSetting& s) { s.naviCellStyle = style; });
        auto list
            = std::make_shared<HotGeneralPindaoTableVC>(HotGeneralPindaoTableVC::Params{"105", std::nullopt});
        show(list, kChannel, standin::Reply::json(page(1, 3)));
        auto cell = list->tableView()->cellForRowAtIndexPath({0, 2});
        ASSERT_TRUE(cell);
        if (style == 1) {
            EXPECT_TRUE(std::dynamic_pointer_cast<KRTiebaPostCell>(cell));
            EXPECT_DOUBLE_EQ(list->tableView()->rectForRow({0, 2}).height(),
                KRTiebaPostCell::getCellHeightByPost(*list->dataList()[2]));
            continue;
        }
        auto news = std::dynamic_pointer_cast<PindaoHomeNewsCell>(cell);
        ASSERT_TRUE(news);
        EXPECT_DOUBLE_EQ(list->tableView()->rectForRow({0, 2}).height(),
            PindaoHomeNewsCell::getCellHeightByPost(*list->dataList()[2]));
        ASSERT_TRUE(news->managerBtn);
        // The button's tag is its row index. The tap handler has only the button to go by, and
        // selectedRow() shows that the tag was taken over.
        EXPECT_EQ(news->managerBtn->tag(), 2);
        news->managerBtn->sendActionsForControlEvents(ui::TouchUpInside);
        ui.settle();
        EXPECT_EQ(list->selectedRow(), 2);
        auto menu = ui.findClass<ReplyManagerView>();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->titles(), (std::vector<std::string>{"赞", "收藏", "举报"}));
    }
}

TEST_F(HotPostListsTest, TheRowMenuPraisesCollectsAndReportsTheChosenPost)
{
    auto list
        = std::make_shared<HotGeneralPindaoTableVC>(HotGeneralPindaoTableVC::Params{"105", std::nullopt});
    show(list, kChannel, standin::Reply::json(page(1, 3)));
    // A button made by hand is enough here, because only its tag and position matter. Tag 1
    // chooses the second row, post 2, whose author is 302.
    auto button = ui::Button::make(ui::ButtonType::Custom, {300, 10, 30, 20});
    button->setTag(1);
    list->tableView()->addSubview(button);
    list->clickedManagerBtn(*button);
    ui.settle();
    auto menu = ui.findClass<ReplyManagerView>();
    ASSERT_TRUE(menu);
    // The bar opens leftwards from the button: its right edge 10 points past the button's centre.
    ASSERT_TRUE(menu->bgView());
    const ui::Rect bar = menu->bgView()->frame();
    // Converts the button's centre out of the table's coordinates into those the bar is compared
    // in; without this a scrolled or shifted table would give a different place.
    const ui::Point centre = list->tableView()->convertPointTo(button->center(), nullptr);
    EXPECT_DOUBLE_EQ(bar.maxX(), centre.x + 10);
    EXPECT_DOUBLE_EQ(bar.width(), 3 * ReplyManagerView::kButtonWidth);

    server().enqueue("lbbs/bbs_praise_add", standin::Reply::json({{"ret", 1}, {"msg", "点赞成功"}}));
    list->replyManagerView(*menu, "赞");
    ASSERT_TRUE(pumpUntil([&] { return ui.findText("点赞成功") != nullptr; }));
    const auto praise = server().requests("lbbs/bbs_praise_add");
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_EQ(praise[0].param("support_id"), "2");
    EXPECT_EQ(praise[0].param("be_praised_uid"), "302");
    EXPECT_EQ(praise[0].param("praise_kind"), "1");
    EXPECT_EQ(list->dataList()[1]->zan, 1);

    // Logged out: no request, the reason as a toast.
    list->replyManagerView(*menu, "收藏");
    ui.settle();
    EXPECT_NE(ui.findText("请登录后再收藏！"), nullptr);
    list->replyManagerView(*menu, "举报");
    ui.settle();
    // The report is filled with the post and its author even when nobody is logged in; the login
    // message comes in addition to it.
    ASSERT_TRUE(list->report());
    EXPECT_EQ(list->report()->postId, "2");
    EXPECT_EQ(list->report()->postUid, "302");
    EXPECT_NE(ui.findText("请登录后再举报"), nullptr);
    // Waits for work in progress to end first. Checking at once could miss a collect request that
    // was still on its way.
    waitUntilIdle();
    EXPECT_TRUE(server().requests("lbbs/bbs_act_add").empty());
}

TEST_F(HotPostListsTest, AReplyAfterTheListIsGoneDoesNothing)
{
    auto list = std::make_shared<HotNewInteractionTableVC>();
    auto late = server().hold(kLatest, standin::Reply::json(page(1, 15)));
    navigation = std::make_shared<ui::NavigationController>(list);
    window->setRootViewController(navigation);
    ui.settle();
    // The request must have reached the server before the list goes away, or there would be no
    // open reply to arrive late.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kLatest).empty(); }));
    // All three owners are let go in turn: the window, the navigation controller and the local
    // pointer. The weak pointer being expired at the end shows that the open request did not keep
    // the list alive.
    std::weak_ptr<HotNewInteractionTableVC> weak = list;
    window->setRootViewController(nullptr);
    navigation.reset();
    list.reset();
    late->release();
    waitUntilIdle();
    EXPECT_TRUE(weak.expired());
}

} // namespace
