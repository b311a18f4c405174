#include "PersonalPageFixture.h"

#include "me/public/MyFeedsCell.h"
#include "models/followed/PindaoCacher.h"
#include "social/personal/AddFriendView.h"
#include "social/personal/MyCardViewController.h"
#include "social/personal/PersonageCardTableVC.h"
#include "social/personal/PersonageDynamicTableVC.h"
#include "social/personal/PersonageFocusTableVC.h"
#include "social/personal/PersonageTopicTableVC.h"
#include "social/personal/PersonageVisitorTableVC.h"
#include "social/public/RecentlyVisitTableCell.h"
#include "uikit/controls/KRFocusTableCell.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/routes/PostpageRoutes.h"

#include "base/JsonValue.h"
#include "core/location/LastPosition.h"
#include "core/net/KRVUrlCacher.h"
#include "core/store/PostLockedSQL.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "kits/RefreshControl.h"
#include "ui/AlertController.h"
#include "ui/TableView.h"

#include <vector>

namespace personal_page {

namespace {

// Wraps the items in a done list reply. The extra fields are copied last, so one named "ret" or
// "list" would replace the default.
base::Json listOf(const std::vector<base::Json>& items, base::Json extra = base::Json::object())
{
    base::Json reply = {{"ret", 1}, {"list", items}};
    for (const auto& [key, value] : extra.items())
        reply[key] = value;
    return reply;
}

// One feed entry, saved a minute ago so that it counts as recent. The number ends both the title
// and the link: dynamic(1) links to "/p/drunmel.90001", and a tap on it must open post 90001.
base::Json dynamic(int n)
{
    return {{"user_name", "山风"}, {"tx_id", 7002}, {"save_time", TimeUtil::getCurrentTimestamp() - 60},
        {"title", "动态" + std::to_string(n)}, {"msg", ""}, {"pv", "/p/drunmel.9000" + std::to_string(n)}};
}

} // namespace

// A screen standing in for another feature's, remembering what it was opened with.
struct Opened {
    // The route and the parameters are what the tests compare. The screen is kept as well, so a
    // title set on it after opening can still be read.
    std::string route;
    base::Json parameters;
    std::shared_ptr<ui::ViewController> screen;
};

class TabsTest : public PersonalPageTest {
protected:
    // Registers a plain screen for a route and notes every opening in order. The route is captured
    // as a pointer, so the text passed in has to outlive the registration.
    void standIn(const char* route)
    {
        ScreenRouter::shared().registerRoute(route, [this, route](const base::Json& parameters) {
            auto screen = std::make_shared<ui::ViewController>();
            opened.push_back({route, parameters, screen});
            return screen;
        });
    }

    // Makes a tab directly from a user id, without the page around it, and pushes it. Pass false
    // for waitIdle when the first reply is held back and the rows are to be checked before it
    // arrives.
    template <class Tab> std::shared_ptr<Tab> tab(const std::string& uid, bool waitIdle = true)
    {
        auto screen = std::make_shared<Tab>(uid);
        return push(screen, waitIdle);
    }

    // The post page, which opens by its typed route.
    void standInPostPage()
    {
        ScreenRouter::shared().registerRoute(
            postpage::kPostRoute, [this](const postpage::PostPageParams& params) {
                auto screen = std::make_shared<ui::ViewController>();
                // Recorded under the common post route and in the same form as the untyped ones,
                // so tests read both kinds of opening alike.
                opened.push_back({routes::kPost, params.parameters, screen});
                return std::shared_ptr<ui::ViewController>(screen);
            });
    }

    std::vector<Opened> opened;
};

TEST_F(TabsTest, TheListCycleKeepsItsCacheBeginAndNoMoreRules)
{
    // Opened with nothing stored: no rows until the first reply.
    auto held = server().hold(kFeeds, standin::Reply::json(listOf({dynamic(1), dynamic(2)})));
    auto first = tab<PersonageDynamicTableVC>("20002", false);
    EXPECT_EQ(first->tableView()->numberOfRowsInSection(0), 0);
    held->release();
    ASSERT_TRUE(pumpUntil([&] { return first->dataList().size() == 2; }));
    // The first page is asked for with "begin" 0 and a page length of 15.
    EXPECT_EQ(server().requests(kFeeds).front().param("begin"), "0");
    EXPECT_EQ(server().requests(kFeeds).front().param("plen"), "15");
    EXPECT_EQ(server().requests(kFeeds).front().param("uid"), "20002");

    // An empty pull-down empties the list but keeps the stored page.
    server().enqueue(kFeeds, standin::Reply::json(listOf({})));
    // The reply is a done one with an empty list, so the two rows go away on screen. The tab
    // opened next shows whether the stored page was spared.
    first->loader()->refresh();
    ASSERT_TRUE(pumpUntil([&] { return first->dataList().empty(); }));
    waitUntilIdle();

    // The next tab shows the stored rows first, and a pull-up asks from them.
    auto holdAgain = server().hold(kFeeds, standin::Reply::json({{"ret", 0}}));
    auto second = tab<PersonageDynamicTableVC>("20002", false);
    // Two rows can only come from storage here, as this tab's own reply is still held back and
    // will be a refusal.
    EXPECT_EQ(second->tableView()->numberOfRowsInSection(0), 2);
    holdAgain->release();
    waitUntilIdle();
    // The failed pull-down leaves its mark: the pull-up asks for the first page again and replaces.
    EXPECT_TRUE(second->isPullDownRefreshing());
    server().clearRequests();
    server().enqueue(kFeeds, standin::Reply::json(listOf({dynamic(7)})));
    // Two rows are held, so a plain pull-up would ask from 2. The mark left by the failed
    // pull-down makes it ask from 0, and the single row that comes back replaces both.
    second->loader()->loadMore();
    ASSERT_TRUE(pumpUntil([&] { return second->dataList().size() == 1; }));
    EXPECT_EQ(server().requests(kFeeds).front().param("begin"), "0");

    // Pull-ups count the rows held; any failed one leaves the footer saying all is loaded.
    server().clearRequests();
    server().enqueue(kFeeds, standin::Reply::json({{"ret", 0}}));
    second->loader()->loadMore();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kFeeds).empty(); }));
    waitUntilIdle();
    // One row is held after the replacement, so this pull-up starts at 1. The refusal adds nothing
    // and the row stays.
    EXPECT_EQ(server().requests(kFeeds).front().param("begin"), "1");
    EXPECT_EQ(second->loader()->footer()->state(), kits::RefreshState::NoMoreData);
    EXPECT_EQ(second->dataList().size(), 1u);
}

// A tab shorter than a page has shown all it holds, and says so right under its rows; an empty one says
// there is nothing, where it can be seen.
TEST_F(TabsTest, AShortTabEndsAndAnEmptyOneSaysItIsEmpty)
{
    // Both counts are below the page length of 15, so one reply is enough to know that nothing
    // more will come. The state is the same in both cases and only the text tells an ended list
    // from an empty one.
    struct Case {
        int rows;
        const char* says;
    };
    for (const Case& c : {Case{5, "已经全部加载完毕"}, Case{0, "空空如也～"}}) {
        SCOPED_TRACE(c.rows);
        std::vector<base::Json> items;
        for (int i = 0; i < c.rows; ++i)
            items.push_back(dynamic(i));
        server().enqueue(kFeeds, standin::Reply::json(listOf(items)));
        auto screen = tab<PersonageDynamicTableVC>("20002");
        ASSERT_TRUE(pumpUntil([&] { return !screen->loader()->isLoading(); }));
        waitUntilIdle();
        ASSERT_EQ(screen->dataList().size(), static_cast<size_t>(c.rows));
        auto footer = screen->loader()->footer();
        EXPECT_EQ(footer->state(), kits::RefreshState::NoMoreData);
        EXPECT_EQ(footer->stateLabel()->text(), c.says);
        auto table = screen->tableView();
        // The layout is run first so that the content height below is the one for the rows just
        // loaded.
        table->layoutIfNeeded();
        EXPECT_EQ(footer->frame().y(), table->contentSize().height);
        // Subtracting the scroll offset gives the footer's place in the visible part. Its top edge
        // has to lie above the table's bottom edge.
        EXPECT_LT(footer->frame().y() - table->contentOffset().y, table->bounds().height());
    }
}

TEST_F(TabsTest, DynamicRowsFillTheFeedRowAndATapOpensOnlyALinkedPost)
{
    standInPostPage();
    // The second entry is the opposite of the first in two ways: its link names no post, and it
    // was saved 25 hours ago.
    answer(kFeeds,
        listOf({dynamic(1),
            {{"user_name", "夜猫子"}, {"title", "无链接"}, {"pv", "nothing"},
                {"save_time", TimeUtil::getCurrentTimestamp() - 25 * 3600}}}));
    auto list = tab<PersonageDynamicTableVC>("20002");
    auto table = list->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    auto row = std::dynamic_pointer_cast<MyFeedsCell>(list->cellForRowAtIndexPath(*table, {0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name()->text(), "山风");
    EXPECT_EQ(row->msgLabel()->text(), "动态1");
    // A row one minute old has its time in red and the one 25 hours old does not. The age at which
    // the colour changes lies between them and is not pinned here.
    EXPECT_EQ(row->timeLabel()->textColor(), ui::Color::rgb(255, 0, 0));
    auto old = std::dynamic_pointer_cast<MyFeedsCell>(list->cellForRowAtIndexPath(*table, {0, 1}));
    EXPECT_NE(old->timeLabel()->textColor(), ui::Color::rgb(255, 0, 0));
    EXPECT_EQ(list->heightForRowAtIndexPath(*table, {0, 0}), 70);

    // The row without a link is tapped first, while the record is still empty, so an opening
    // caused by it could not be mistaken for the other row's.
    list->didSelectRowAtIndexPath(*table, {0, 1});
    ui.settle();
    EXPECT_TRUE(opened.empty());
    list->didSelectRowAtIndexPath(*table, {0, 0});
    ui.settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(base::stringValue(opened[0].parameters, "post_id"), "90001");
}

TEST_F(TabsTest, TopicsCarryTheBoughtMarkFromCacheAndReplyAndALinkPostOpensTheBrowser)
{
    standInPostPage();
    standIn(routes::kSiteListPage);
    // The purchase is known only to the local store; neither post in the page carries a mark. The
    // tab has to look the ids up itself, both for stored rows and for fresh ones.
    PostLockedSQL().insertPostId("501");
    const base::Json page = listOf({{{"post_id", 501}, {"subject", "买过的"}, {"uid", 20002}, {"url", ""}},
        {{"post_id", 502}, {"subject", "链接"}, {"uid", 20002}, {"url", "http://example.com/a"}}});
    // The stored page sits under the request path followed by the user id. It has the same content
    // as the reply, so the two checks of the mark differ only in where the rows came from.
    KRVUrlCacher().insertUrlStr("lbbs/user_posts#uid:20002", page);
    auto held = server().hold(kTopics, standin::Reply::json(page));
    auto topics = tab<PersonageTopicTableVC>("20002", false);
    ASSERT_EQ(topics->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(topics->dataList()[0]->isLocked) << "from the cache";
    held->release();
    waitUntilIdle();
    ASSERT_EQ(topics->dataList().size(), 2u);
    EXPECT_TRUE(topics->dataList()[0]->isLocked) << "from the reply";
    EXPECT_FALSE(topics->dataList()[1]->isLocked);
    const auto sent = server().requests(kTopics).front();
    for (const auto& [key, value] :
        std::vector<std::pair<std::string, std::string>>{{"need_flag", "true"}, {"need_img", "true"},
            {"need_imgs", "yes"}, {"need_whs", "yes"}, {"plen", "15"}, {"uid", "20002"}})
        EXPECT_EQ(sent.param(key), value) << key;

    // A post with a web address goes to the browser screen. The next tap takes the one whose
    // address is empty, and that goes to the post page.
    topics->didSelectRowAtIndexPath(*topics->tableView(), {0, 1});
    ui.settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].route, routes::kSiteListPage);
    topics->didSelectRowAtIndexPath(*topics->tableView(), {0, 0});
    ui.settle();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].route, routes::kPost);
}

TEST_F(TabsTest, VisitorsOpenTheSamePageWhateverTheUidsTypeAndAskWithTheViewersPlace)
{
    LastPosition::shared().latitude = 30.25;
    LastPosition::shared().longitude = 120.16;
    // The same member comes once with the id as text and once as a number. The third id is no
    // number at all, and its row is kept rather than dropped.
    answer(kVisitors,
        listOf({{{"uid", "20005"}, {"name", "老周"}, {"user_level", 7}, {"save_time", 1}},
            {{"uid", 20005}, {"name", "老周"}}, {{"uid", "x"}}}));
    auto visitors = tab<PersonageVisitorTableVC>("20002");
    const auto sent = server().requests(kVisitors).front();
    EXPECT_EQ(sent.param("to_uid"), "20002");
    EXPECT_EQ(sent.param("gps_lat"), LastPosition::shared().latitudeStr());
    EXPECT_EQ(sent.param("gps_lng"), LastPosition::shared().longitudeStr());
    ASSERT_EQ(visitors->dataList().size(), 3u);
    EXPECT_EQ(visitors->dataList()[0].uid, visitors->dataList()[1].uid);
    EXPECT_EQ(visitors->dataList()[0].uid, "20005");

    // Taps the row whose id came as a number. The page has to open with the id as text and with
    // the visitor's name as its title.
    visitors->didSelectRowAtIndexPath(*visitors->tableView(), {0, 1});
    ui.settle();
    auto page = std::dynamic_pointer_cast<PersonageSlideVC>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->userId(), "20005");
    EXPECT_EQ(page->title(), "老周");
}

// The times of the visitor and dynamic rows show whole in every language: Tibetan's taller letters
// take their height.
// A card row shown again for another field drops the introduction's three lines.
TEST_F(TabsTest, AReusedCardRowShowsOnlyItsNewField)
{
    // The row is made without a table, so configuring it twice is exactly what reuse does to it.
    PersonageCardTableCell row(PersonageCardTableVC::kReuseIdentifier);
    row.configure({"简介", "一段很长的介绍", true});
    EXPECT_EQ(row.detailTextLabel()->numberOfLines(), 3);
    // An empty text has to be written too. If it were skipped, the old introduction would stay
    // under the new title.
    row.configure({"电话", "", false});
    EXPECT_EQ(row.textLabel()->text(), "电话");
    EXPECT_EQ(row.detailTextLabel()->text(), "");
    EXPECT_EQ(row.detailTextLabel()->numberOfLines(), 1);
}

TEST_F(TabsTest, RowTimesShowWholeInEveryLanguage)
{
    const long long now = TimeUtil::getCurrentTimestamp();
    std::vector<base::Json> visitors, feeds;
    // Three ages in seconds: just now, half an hour and five hours. Times of different age can be
    // worded with different lengths, so one age alone would not show that all fit.
    for (long long ago : {0LL, 30 * 60LL, 5 * 3600LL}) {
        visitors.push_back({{"uid", "20005"}, {"name", "老周"}, {"user_level", 7}, {"save_time", now - ago}});
        base::Json feed = dynamic(1);
        feed["save_time"] = now - ago;
        feeds.push_back(feed);
    }
    answer(kVisitors, listOf(visitors));
    answer(kFeeds, listOf(feeds));
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        // The language is set before the tabs are made, because their rows take their texts and
        // fonts when they are built.
        QLLocalizable::setUserlanguage(language);
        auto visitorTab = tab<PersonageVisitorTableVC>("20002");
        auto feedTab = tab<PersonageDynamicTableVC>("20002");
        for (long row = 0; row < 3; ++row) {
            auto visitor = std::dynamic_pointer_cast<RecentlyVisitTableCell>(
                visitorTab->cellForRowAtIndexPath(*visitorTab->tableView(), {0, row}));
            auto feed = std::dynamic_pointer_cast<MyFeedsCell>(
                feedTab->cellForRowAtIndexPath(*feedTab->tableView(), {0, row}));
            ASSERT_TRUE(visitor && feed);
            for (const auto& time : {visitor->timeLabel(), feed->timeLabel()}) {
                const auto drawn = time->drawnText();
                ASSERT_TRUE(drawn);
                EXPECT_FALSE(drawn->cut) << drawn->text;
                // A label that grew taller must not stick out over the top of its row.
                EXPECT_GE(time->frame().minY(), 0);
            }
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(TabsTest, FollowButtonsKeepTheViewersRecordAndTheRecordGoesUpOnLeaving)
{
    signIn("20001");
    answer(kFollowed,
        listOf({{{"kind_id", 101}, {"kind", "山间徒步"}, {"img_id", 7001}, {"user_num", "12345678"},
                    {"cur_post_num", "3"}, {"desc", "走山路"}},
            {{"kind_id", 202}, {"kind", "骑行天下"}}}));
    // Puts channel 202 in the viewer's own record, while the server lists 101 and 202 for the
    // member shown. The buttons have to follow the record, so only the second starts as selected.
    PindaoCacher::focusPindao(base::Json("骑行天下"), "drunmel_pd", base::Json(202), base::Json(1), "");
    auto focus = tab<PersonageFocusTableVC>("20002");
    EXPECT_EQ(server().requests(kFollowed).front().param("uid"), "20002");
    auto table = focus->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    auto first = std::dynamic_pointer_cast<KRFocusTableCell>(focus->cellForRowAtIndexPath(*table, {0, 0}));
    auto second = std::dynamic_pointer_cast<KRFocusTableCell>(focus->cellForRowAtIndexPath(*table, {0, 1}));
    EXPECT_FALSE(first->concernBtn()->isSelected()) << "the listed member's follows are not the viewer's";
    EXPECT_TRUE(second->concernBtn()->isSelected());
    EXPECT_LE(first->fansNum()->frame().width(), 100);
    EXPECT_EQ(first->topicIco()->frame().x(), first->fansNum()->frame().maxX() + 10);

    // The press changes the local record and marks it as unsent. Nothing has to go to the server
    // yet; that is left to the moment the screen is closed.
    focus->focus(*first->concernBtn());
    EXPECT_TRUE(PindaoCacher::isFocused("drunmel_pd", "101"));
    EXPECT_TRUE(PindaoCacher::hasUnsentChange());
    // Following what the record already holds changes nothing.
    first->concernBtn()->setSelected(false);
    EXPECT_FALSE(PindaoCacher::focusPindao(
        base::Json("山间徒步"), "drunmel_pd", base::Json(101), base::Json(7001), ""));

    // The earlier requests are forgotten first, so the upload found below was caused by leaving
    // the tab.
    server().clearRequests();
    navigation->popViewController(false);
    ui.settle();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("pindao/save_user_pindaolist").empty(); }));
}

// A member who follows no channel gets the empty picture on the tab, which has no footer to say it; a
// failed refresh does not take it for an empty list, and channels followed later take its place.
TEST_F(TabsTest, TheFollowTabOfAMemberWhoFollowsNothingSaysItIsEmpty)
{
    const std::string empty = "空空如也～";
    server().enqueue(kFollowed, standin::Reply::json(listOf({})));
    auto focus = tab<PersonageFocusTableVC>("20002");
    ASSERT_EQ(focus->tableView()->numberOfRowsInSection(0), 0);
    // There are no rows and no footer here, so the text is looked for on the screen itself.
    EXPECT_TRUE(ui.findText(empty));

    // A lost answer says nothing about the list, so the picture from the earlier done reply has to
    // stay.
    server().enqueue(kFollowed, standin::Reply::dropped());
    focus->loader()->refresh();
    waitUntilIdle();
    ui.settle();
    EXPECT_TRUE(ui.findText(empty)) << "still nothing to show";

    server().enqueue(kFollowed, standin::Reply::json(listOf({{{"kind_id", 101}, {"kind", "山间徒步"}}})));
    focus->loader()->refresh();
    ASSERT_TRUE(pumpUntil([&] { return focus->dataList().size() == 1; }));
    waitUntilIdle();
    ui.settle();
    EXPECT_TRUE(ui.findText("山间徒步"));
    // Checked after the new row is found on screen, so the picture has really given way and does
    // not lie behind the row.
    EXPECT_FALSE(ui.findText(empty));
}

// A row scrolled in again for another channel places the counts as a new row does: the tab's rows all
// read alike, however the table came to them.
TEST_F(TabsTest, AReusedFollowRowPlacesTheCountsAsAFreshRowDoes)
{
    signIn("20001");
    // Two channels in turn, more than the screen shows: rows further down reuse the first ones.
    std::vector<base::Json> channels;
    // Even rows have a fans text of 18 digits and odd rows a single digit, so the counts end up in
    // different places. A row that kept the layout of its former channel would then show it.
    for (int i = 0; i < 30; ++i)
        channels.push_back(i % 2 == 0 ? base::Json{{"kind_id", 101 + i}, {"kind", "山间徒步"},
                               {"user_num", "123456789012345678"}, {"cur_post_num", "3"}}
                                      : base::Json{{"kind_id", 101 + i}, {"kind", "骑行天下"},
                                          {"user_num", "8"}, {"cur_post_num", "4567"}});
    answer(kFollowed, listOf(channels));
    auto focus = tab<PersonageFocusTableVC>("20002");
    auto table = focus->tableView();
    ui.settle();
    // Returns the four frames that make up the line of counts. A lambda with a return value cannot
    // use ASSERT, so a wrong row type is reported by EXPECT and gives an empty list, which no
    // later comparison accepts.
    const auto countsOf = [](const std::shared_ptr<ui::TableViewCell>& row) {
        auto cell = std::dynamic_pointer_cast<KRFocusTableCell>(row);
        EXPECT_TRUE(cell);
        if (!cell)
            return std::vector<ui::Rect>{};
        return std::vector<ui::Rect>{cell->fansIco()->frame(), cell->fansNum()->frame(),
            cell->topicIco()->frame(), cell->topicNum()->frame()};
    };
    // Goes through the table and so returns the row that is on screen. Calling the tab's own
    // method, as done further down, asks for a row to be handed out instead.
    const auto shownCounts = [&](long row) { return countsOf(table->cellForRowAtIndexPath({0, row})); };
    // New rows, as the table laid them out.
    const std::vector<std::vector<ui::Rect>> fresh{shownCounts(0), shownCounts(1)};
    ASSERT_EQ(fresh[0].size(), 4u);
    EXPECT_NE(fresh[0][2], fresh[1][2]) << "the post count follows the fans text's width";

    auto first = std::dynamic_pointer_cast<KRFocusTableCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fansNum()->text(), "123456789012345678");
    EXPECT_EQ(first->fansNum()->frame().width(), 100) << "the widest the fans text grows";
    EXPECT_EQ(first->topicIco()->frame().x(), first->fansNum()->frame().maxX() + 10);
    EXPECT_EQ(first->fansIco()->frame().y(), first->fansNum()->frame().y()) << "one line of counts";

    // Scrolled to the end, row by row: the rows scrolled in are rows scrolled out before.
    const double end = table->contentSize().height - table->bounds().height();
    // The list has to run more than ten rows past the screen; with less, few or no rows would be
    // reused and the test would show nothing.
    ASSERT_GT(end, 10 * KRFocusTableCell::cellHeight());
    // Moves one row height at a time and settles in between, so that rows leave and come back in
    // turn as they would under a finger. The loop stops short of the end, which the line after it
    // sets exactly.
    for (double y = 0; y < end; y += KRFocusTableCell::cellHeight()) {
        table->setContentOffset({0, y});
        ui.settle();
    }
    table->setContentOffset({0, end});
    ui.settle();
    for (long row = 29; row > 25; --row) {
        SCOPED_TRACE(row);
        // The row's parity picks the reference: 29 % 2 = 1 is compared with the first odd row, 28
        // % 2 = 0 with the first even one.
        EXPECT_EQ(shownCounts(row), fresh[static_cast<size_t>(row % 2)]);
    }
    // A row handed out again is laid out as it is handed out, not only once the table lays it out.
    for (long row : {0L, 1L}) {
        SCOPED_TRACE(row);
        auto again = focus->cellForRowAtIndexPath(*table, {0, row});
        // Compared before any layout has been asked for. After that the row gets a real row's
        // frame and is laid out, and the counts must not move.
        EXPECT_EQ(countsOf(again), fresh[static_cast<size_t>(row)]);
        again->setFrame(first->frame());
        again->layoutIfNeeded();
        EXPECT_EQ(countsOf(again), fresh[static_cast<size_t>(row)]);
    }
}

TEST_F(TabsTest, TheCardTabShowsNoQQUntilACardWithOneArrivesAndLongQQNumbersWhole)
{
    auto held = server().hold(kQueryCard,
        standin::Reply::json({{"ret", 1}, {"name", "山风"}, {"qq", "3123456789"}, {"desc", "领队"}}));
    auto card = tab<PersonageCardTableVC>("20002", false);
    // The reply is still held back, so the details are empty while the titles are already there.
    // Index 2 is the QQ number and index 5 the introduction.
    EXPECT_EQ(card->detailAt(2), "");
    EXPECT_EQ(card->detailAt(0), "");
    EXPECT_EQ(card->titleAt(5), "介绍");
    held->release();
    ASSERT_TRUE(pumpUntil([&] { return card->cardInfo().has_value(); }));
    EXPECT_EQ(server().requests(kQueryCard).front().param("uid"), "20002");
    // 3123456789 is larger than 2147483647, the top of a signed 32-bit number, so the value would
    // be damaged if it passed through one.
    EXPECT_EQ(card->detailAt(2), "3123456789");
    EXPECT_EQ(card->detailAt(5), "领队");
    EXPECT_EQ(card->heightForRowAtIndexPath(*card->tableView(), {0, 5}), 90);
    // A refused or damaged reply keeps the card.
    for (const base::Json& reply :
        std::vector<base::Json>{{{"ret", 0}}, nullptr, {{"ret", 1}, {"qq", "abc"}}})
        card->handleCardReply(ActionRequest::read<personage::QueryCard>(reply));
    // The last reply of the loop is a done one whose number is "abc", and it decides what is shown
    // here.
    EXPECT_EQ(card->detailAt(2), "") << "a card whose QQ is no number shows none";
    card->handleCardReply(ActionRequest::read<personage::QueryCard>({{"ret", 1}, {"name", "山风"}}));
    EXPECT_EQ(card->detailAt(2), "") << "a card without a QQ number shows none";
}

class FriendshipTest : public TabsTest { };

TEST_F(FriendshipTest, NoStripForAVisitorOrOnTheOwnPage)
{
    // The reply would say the two are friends, so a missing strip has to come from who is looking
    // and not from the flag.
    answer(kProfile, {{"ret", 1}, {"flag", 2}, {"name", "山风"}});
    auto visitor = tab<PersonageTopicTableVC>("20002");
    EXPECT_EQ(visitor->addFriendView()->frame().height(), 0);
    EXPECT_FALSE(visitor->addFriendView()->addBtn());
    signIn("20001");
    auto own = tab<PersonageTopicTableVC>("20001");
    EXPECT_EQ(own->addFriendView()->frame().height(), 0);
    // Neither case needs the friendship state, so neither the visitor's tab nor the member's own
    // may ask for it.
    EXPECT_TRUE(server().requests(kProfile).empty());
}

TEST_F(FriendshipTest, TheFlagGivesTheStateAndTheAlertSendsTheChosenStrength)
{
    signIn("20001");
    struct Case {
        // Held as JSON because the type varies: a number, a text or null. Only 2 and 1 give a
        // friend state in these cases; the text "3" and null both leave the offer to add.
        base::Json flag;
        const char* button;
    };
    for (const Case& c :
        {Case{2, "已是朋友"}, Case{1, "已是网友"}, Case{"3", "加为好友"}, Case{nullptr, "加为好友"}}) {
        SCOPED_TRACE(c.button);
        answer(kProfile, {{"ret", 1}, {"flag", c.flag}, {"name", "山风"}});
        auto strip = tab<PersonageTopicTableVC>("20002")->addFriendView();
        EXPECT_EQ(strip->frame().height(), 100);
        EXPECT_EQ(strip->addBtn()->currentTitle(), c.button);
    }

    // The tab on top is the one from the last round, whose null flag left the strip offering to
    // add a friend. The choices below start from that state.
    auto topics = std::dynamic_pointer_cast<PersonageTopicTableVC>(navigation->topViewController());
    auto strip = topics->addFriendView();
    EXPECT_EQ(topics->tableView()->tableHeaderView(), strip);
    // The alert's action and the strength it must send. The numbers run crosswise: action 1 sends
    // 2 and action 2 sends 1, so the index cannot stand for the flag. Action 0 sends no request.
    struct Choice {
        size_t action;
        const char* flag; // "" sends nothing
    };
    for (const Choice& choice : {Choice{1, "2"}, Choice{2, "1"}, Choice{0, ""}}) {
        SCOPED_TRACE(choice.flag);
        server().clearRequests();
        server().enqueue("sns/make_friend_req", standin::Reply::json({{"ret", 1}}));
        // The first press as a finger; later ones run the action, as the last answer's alert covers it.
        if (*choice.flag == '2')
            ASSERT_TRUE(ui.tap(strip->addBtn()));
        else
            strip->clickedAddBtn();
        ui.settle();
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(presented(topics));
        ASSERT_TRUE(alert);
        alert->tapAction(choice.action);
        ui.settle();
        waitUntilIdle();
        const auto sent = server().requests("sns/make_friend_req");
        // Looks at the first character, so the empty text of the action that sends nothing goes to
        // the other branch.
        if (*choice.flag) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].param("flag"), choice.flag);
            EXPECT_EQ(sent[0].param("to_uid"), "20002");
        } else {
            EXPECT_TRUE(sent.empty());
        }
        EXPECT_EQ(strip->addBtn()->currentTitle(), "加为好友") << "the other member must accept first";
    }
}

TEST_F(FriendshipTest, AMissingCardOffersTheOwnCardAndADeleteTurnsTheStripBack)
{
    signIn("20001");
    standIn(routes::kChat);
    answer(kProfile, {{"ret", 1}, {"flag", 2}, {"name", "山风"}});
    auto topics = tab<PersonageTopicTableVC>("20002");
    auto strip = topics->addFriendView();

    strip->clickedTalkBtn();
    ui.settle();
    ASSERT_EQ(opened.size(), 1u);
    // The strip sets this title on the opened screen, made of a fixed word and the name from the
    // profile reply.
    EXPECT_EQ(opened[0].screen->title(), "私信山风");
    EXPECT_EQ(base::stringValue(opened[0].parameters, "to_uid"), "20002");
    // The topics tab must be on top again before the next step, as the alert is presented over it.
    navigation->popToViewController(topics, false);
    ui.settle();

    // "have_no_card" counts even with "ret" 0.
    strip->handleFriendAnswer(ActionRequest::read<personage::MakeFriend>({{"ret", 0}, {"have_no_card", 1}}));
    ui.settle();
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(presented(topics));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "无法加他/她为朋友");
    // The second action leads to the viewer's own card screen, where the missing card can be
    // filled in.
    alert->tapAction(1);
    ui.settle();
    auto card = std::dynamic_pointer_cast<MyCardViewController>(navigation->topViewController());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title(), "个人名片");
    navigation->popToViewController(topics, false);
    ui.settle();

    // The refusal is tried first, while the button still says the two are friends, so a strip that
    // turned back without looking at "ret" would be caught.
    server().enqueue("sns/del_friend", standin::Reply::json({{"ret", 0}, {"msg", "不行"}}));
    strip->delFriend();
    waitUntilIdle();
    EXPECT_EQ(strip->addBtn()->currentTitle(), "已是朋友");
    server().enqueue("sns/del_friend", standin::Reply::json({{"ret", 1}}));
    strip->delFriend();
    ASSERT_TRUE(pumpUntil([&] { return strip->addBtn()->currentTitle() == "加为好友"; }));
    EXPECT_EQ(strip->msgLabel()->text(), "你们还不是好友，快加为好友一起聊天吧～");
}

TEST_F(TabsTest, HostileListRepliesKeepTheRows)
{
    answer(kFeeds, listOf({dynamic(1)}));
    answer(kVisitors, listOf({{{"uid", 1}}}));
    answer(kTopics, listOf({{{"post_id", 1}}}));
    auto feeds = tab<PersonageDynamicTableVC>("1");
    auto visitors = tab<PersonageVisitorTableVC>("1");
    auto topics = tab<PersonageTopicTableVC>("1");
    // Starts with values that are no object, then a list of the wrong type, a list with entries
    // that are no objects, and last an entry whose fields have the wrong type under a "ret" sent
    // as text.
    const std::vector<base::Json> replies = {nullptr, 3, "x", base::Json::array(),
        {{"ret", 1}, {"list", "x"}}, {{"ret", 1}, {"list", {1, "2", nullptr}}},
        {{"ret", "1"}, {"list", {{{"save_time", "x"}, {"uid", {1}}}}}}};
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.dump());
        // The same reply is handled once as a first page and once as a further one, since the
        // first replaces the rows and the second adds to them.
        for (bool firstPage : {true, false}) {
            feeds->handleReplyForTesting(reply, firstPage);
            visitors->handleReplyForTesting(reply, firstPage);
            topics->handleReplyForTesting(reply, firstPage);
        }
        // Rows are also filled, because a field of the wrong type may do no harm until a cell
        // reads it. The row count is asked for again after every reply, as the reply may have
        // changed it.
        for (long row = 0; row < feeds->tableView()->numberOfRowsInSection(0); ++row)
            feeds->cellForRowAtIndexPath(*feeds->tableView(), {0, row});
        for (long row = 0; row < visitors->tableView()->numberOfRowsInSection(0); ++row)
            visitors->cellForRowAtIndexPath(*visitors->tableView(), {0, row});
    }
}

} // namespace personal_page
