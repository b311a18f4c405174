#include "PersonalPageFixture.h"

#include "social/contacts/GZUpAddressBookTool.h"
#include "social/contacts/LeadAdressViewController.h"
#include "social/friends/NearbyUsersViewController.h"
#include "social/friends/RecommendFriendTableVC.h"
#include "social/friends/SearchUserViewController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Log.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/util/TimeUtil.h"
#include "kits/AddressBook.h"
#include "kits/ImageCache.h"
#include "kits/ProgressHUD.h"
#include "kits/RefreshControl.h"
#include "support/SettingsDocument.h"
#include "support/WholePicture.h"
#include "ui/AlertController.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <gtest/gtest.h>

#include <vector>

namespace finding_members {

using namespace personal_page;

namespace {

using velmora::test::editSetting;

// Builds a successful reply around the given rows. The keys of extra are written last, so one
// called ret or list would replace the default.
base::Json listOf(std::vector<base::Json> items, base::Json extra = base::Json::object())
{
    base::Json reply = {{"ret", 1}, {"list", items}};
    for (const auto& [key, value] : extra.items())
        reply[key] = value;
    return reply;
}

// Makes one member's row. Both uid and name come from n, so someone(2) is 20002 and 会员2, and pages
// over different ranges hold different members. The two times are a minute before the moment of
// the call.
base::Json someone(int n)
{
    return {{"uid", 20000 + n}, {"name", "会员" + std::to_string(n)}, {"tx_id", 7001}, {"distance", 50},
        {"update_time", TimeUtil::getCurrentTimestamp() - 60},
        {"save_time", TimeUtil::getCurrentTimestamp() - 60}};
}

// Gives the members from `from` up to, but not including, from + count: page(20, 2) holds 20 and
// 21, which continues page(0, 20) without overlap.
std::vector<base::Json> page(int from, int count)
{
    std::vector<base::Json> items;
    for (int n = from; n < from + count; ++n)
        items.push_back(someone(n));
    return items;
}

// Hostile replies no list may fall over: rows stay and the footer can be pulled again.
const std::vector<base::Json> kHostile = {base::Json{{"ret", 0}}, base::Json{{"ret", 1}, {"list", "x"}},
    base::Json{{"ret", "1"}, {"list", {nullptr, 3, base::Json::array()}}}, base::Json::array(),
    base::Json(7)};

} // namespace

// Signs a member in before each test and gives the list tests their shared steps: tapping a row
// and feeding a list bad replies.
class FindingMembersTest : public PersonalPageTest {
protected:
    void SetUp() override
    {
        PersonalPageTest::SetUp();
        // Comes after the base set-up; the nearby request is later expected to carry this uid.
        signIn("20001");
    }

    // Selects the row by calling the table's handler directly, so the row need not be on screen.
    // Settling on both sides of the wait covers what the tap starts as well as what a reply then
    // sets off.
    void tapRow(const std::shared_ptr<ui::TableViewController>& screen, long row)
    {
        screen->didSelectRowAtIndexPath(*screen->tableView(), {0, row});
        ui.settle();
        waitUntilIdle();
        ui.settle();
    }

    // Answers one load-more with each hostile reply in turn. The row count is taken once, before
    // the first reply, so a list that slowly gains or loses rows fails too. It works for a screen
    // that has dataList() and loader(), and leaves the rows as they were, so the calling test can
    // go on paging.
    template <class Screen>
    void expectHostileRepliesKeepRows(const std::shared_ptr<Screen>& screen, const char* route)
    {
        const size_t held = screen->dataList().size();
        for (const auto& reply : kHostile) {
            SCOPED_TRACE(reply.dump());
            // Queued before the load starts, so the request finds this reply and not a default
            // one.
            server().enqueue(route, standin::Reply::json(reply));
            screen->loader()->loadMore();
            waitUntilIdle();
            EXPECT_EQ(screen->dataList().size(), held);
            EXPECT_FALSE(screen->loader()->footer()->isRefreshing());
        }
    }

    std::string fansOpenedFor;
};

// Follows the row count through the pages: 20 rows from the first reply, 21 after the second,
// still 21 after the hostile ones, and 23 once the held page of two arrives.
TEST_F(FindingMembersTest, NearbyPagesFromTheRowsHeldWithTheStoredPosition)
{
    // Zeroed before the screen is made, so the stored position in the first request is known: 0 is
    // sent with six decimals.
    LastPosition::shared().latitude = 0;
    LastPosition::shared().longitude = 0;
    auto held = server().hold("c/nearby_users", standin::Reply::json(listOf(page(0, 20))));
    auto nearby = push(std::make_shared<NearbyUsersViewController>(), false);
    // Pumps only until the request is out. The reply is still held, which is what lets the
    // progress view be seen.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("c/nearby_users").empty(); }));
    auto first = server().requests("c/nearby_users").at(0);
    EXPECT_EQ(first.param("begin"), "0");
    EXPECT_EQ(first.param("plen"), "20");
    EXPECT_EQ(first.param("uid"), "20001");
    // The fix arrives later: the first request carries what was stored before.
    EXPECT_EQ(first.param("gps_lat"), "0.000000");
    EXPECT_EQ(first.param("gps_lng"), "0.000000");
    EXPECT_EQ(first.param("loc_addr"), "");
    EXPECT_FALSE(nearby->progressView()->isHidden());
    held->release();
    waitUntilIdle();
    ASSERT_EQ(nearby->dataList().size(), 20u);

    // Forgets the first page's request, so that at(0) below is the second page's.
    server().clearRequests();
    server().enqueue("c/nearby_users", standin::Reply::json(listOf(page(20, 1))));
    nearby->requestUsers();
    waitUntilIdle();
    EXPECT_EQ(server().requests("c/nearby_users").at(0).param("begin"), "20");
    EXPECT_EQ(nearby->dataList().size(), 21u);
    expectHostileRepliesKeepRows(nearby, "c/nearby_users");

    // A pull while a page is on its way waits for it: one request, one page appended.
    server().clearRequests();
    auto slow = server().hold("c/nearby_users", standin::Reply::json(listOf(page(30, 2))));
    nearby->requestUsers();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("c/nearby_users").empty(); }));
    // Asks twice more during the load, once through the footer and once directly. If either got
    // through, there would be a second request or more than 23 rows.
    nearby->loader()->footer()->beginRefreshing();
    ui.settle();
    nearby->requestUsers();
    slow->release();
    waitUntilIdle();
    EXPECT_EQ(server().requests("c/nearby_users").size(), 1u);
    EXPECT_EQ(nearby->dataList().size(), 23u);
    EXPECT_FALSE(nearby->loader()->footer()->isRefreshing());
}

// A row shown again for a nearer member puts the shorter distance, and its mark, at the right edge.
TEST_F(FindingMembersTest, AReusedNearbyRowPlacesItsNewDistance)
{
    NearbyUserCell row;
    row.setFrame({0, 0, 375, NearbyUsersViewController::kRowHeight});
    row.configure({"远方", base::Json(123456), TimeUtil::getCurrentTimestamp(), 7001, 1});
    // Taken as a number now, because configuring the row again changes the same label.
    const double far = row.timeLabel()->frame().width();
    row.configure({"近邻", base::Json(50), TimeUtil::getCurrentTimestamp(), 7002, 2});
    EXPECT_EQ(row.name()->text(), "近邻");
    EXPECT_EQ(row.timeLabel()->text(), "100m");
    EXPECT_NE(row.timeLabel()->frame().width(), far);
    // The right edge stays 8 inside the row's 375 whatever the text's width. A narrower distance
    // therefore starts further right, and the mark has to move with it to keep its gap of 4.
    EXPECT_NEAR(row.timeLabel()->frame().maxX(), 375 - 8, 0.01);
    EXPECT_EQ(row.addIco()->frame().maxX(), row.timeLabel()->frame().x() - 4);
}

// A member's head in the nearby and recommended lists shows their whole picture, as everywhere else.
TEST_F(FindingMembersTest, NearbyAndRecommendedHeadsShowTheWholePicture)
{
    // Stored before the cells are configured, under the address for id 7004 at size 100. The heads
    // have to ask for that same address to show this picture.
    kits::ImageCache::shared().store(
        velmora::test::framedPicture(), ApiUrl::getImageUrlStrFromID(7004, 100), false);
    auto near = std::make_shared<NearbyUserCell>();
    near->setFrame({0, 0, 375, NearbyUsersViewController::kRowHeight});
    near->configure({"苏苏", base::Json(50), TimeUtil::getCurrentTimestamp(), 7004, 20004});
    auto recommended = std::make_shared<RecommendFriendTableCell>();
    recommended->setFrame({0, 0, 375, 70});
    recommended->configure({"苏苏", 7004, "20004", "关注了频道「山间徒步」"});
    for (const auto& [where, head] :
        {std::pair{"nearby", near->head()}, std::pair{"recommended", recommended->head()}}) {
        SCOPED_TRACE(where);
        velmora::test::expectWholePicture(*head);
    }
}

// Opens the same member in two ways, by selecting the row and by touching the head, and expects a
// personal page for uid 1234 from both.
TEST_F(FindingMembersTest, NearbyRowsPlaceTheDistanceAndOpenTheMemberFromRowOrHead)
{
    answer("c/nearby_users",
        listOf({{{"uid", 1234}, {"name", "近邻"}, {"distance", 50}, {"tx_id", 7001},
            {"update_time", TimeUtil::getCurrentTimestamp() - 60}}}));
    auto nearby = push(std::make_shared<NearbyUsersViewController>());
    ASSERT_EQ(nearby->dataList().size(), 1u);
    auto table = nearby->tableView();
    auto cell = std::dynamic_pointer_cast<NearbyUserCell>(nearby->cellForRowAtIndexPath(*table, {0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(nearby->heightForRowAtIndexPath(*table, {0, 0}), 70);
    const auto& distance = *cell->timeLabel();
    // A distance of 50 reads 100m, so the text is not the plain number from the reply.
    EXPECT_EQ(distance.text(), "100m");
    EXPECT_NEAR(distance.frame().maxX(), table->frame().width() - 8, 0.01);
    EXPECT_EQ(distance.frame().y(), 16);
    // The mark is 9 wide and ends 4 before the distance, so it starts 9 + 4 = 13 to the left of
    // it.
    EXPECT_EQ(cell->addIco()->frame(), (ui::Rect{distance.frame().x() - 13, 16, 9, 11}));
    // Searching backwards from position 0 can match only at the very start, so this compares the
    // prefix and leaves out the time, which changes.
    EXPECT_EQ(cell->msgLabel()->text().rfind("最近在线:", 0), 0u);
    EXPECT_EQ(cell->head()->tag(), 1234);

    tapRow(nearby, 0);
    auto byRow = std::dynamic_pointer_cast<PersonageSlideVC>(navigation->topViewController());
    ASSERT_TRUE(byRow);
    EXPECT_EQ(byRow->userId(), "1234");
    EXPECT_EQ(byRow->title(), "个人主页");
    navigation->popViewController(false);
    ui.settle();
    cell->head()->sendActionsForControlEvents(ui::TouchUpInside);
    ui.settle();
    auto byHead = std::dynamic_pointer_cast<PersonageSlideVC>(navigation->topViewController());
    ASSERT_TRUE(byHead);
    // byRow still owns the first page, so its address cannot have been reused: a different pointer
    // proves that a second page was made.
    EXPECT_NE(byHead, byRow);
    EXPECT_EQ(byHead->userId(), "1234");
}

// The nearby rows' last-online line and the recommended rows' reason show whole in every language:
// Tibetan's taller letters take their height, a reason grows leftwards or shrinks.
TEST_F(FindingMembersTest, NearbyAndRecommendedRowsShowWholeInEveryLanguage)
{
    answer("c/nearby_users",
        listOf({{{"uid", 1234}, {"name", "近邻"}, {"distance", 50}, {"tx_id", 7001},
            {"update_time", TimeUtil::getCurrentTimestamp() - 60}}}));
    // The recommended list starts from its cached page, so an empty one is stored to leave the
    // rows to the reply below.
    KRVUrlCacher().insertUrlStr(RecommendFriendTableVC::urlCacherStr(), listOf({}));
    answer("sns/recommend_friends", listOf({{{"uid", 1}, {"name", "甲"}}}));
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        // Has to come first, since the two captions below are looked up in the language chosen
        // here and the screens are made after them.
        QLLocalizable::setUserlanguage(language);
        // The captions the community's settings give, in the member's language.
        editSetting([&](KRAppSetting& s) { s.unfocusName = QLLocalizable::localizedString("关注"); });
        editSetting([&](KRAppSetting& s) { s.pindaoName = QLLocalizable::localizedString("频道"); });
        auto nearby = push(std::make_shared<NearbyUsersViewController>());
        auto near = std::dynamic_pointer_cast<NearbyUserCell>(
            nearby->cellForRowAtIndexPath(*nearby->tableView(), {0, 0}));
        auto list = push(std::make_shared<RecommendFriendTableVC>());
        auto recommended = std::dynamic_pointer_cast<RecommendFriendTableCell>(
            list->cellForRowAtIndexPath(*list->tableView(), {0, 0}));
        ASSERT_TRUE(near && recommended);
        for (const auto& label : {near->msgLabel(), recommended->recommendIco()->titleLabel()}) {
            // Lays the row out before the drawn text is read, so that the label is measured in its
            // final frame.
            label->superview()->layoutIfNeeded();
            const auto drawn = label->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
        }
        // Written as the language writes a caption: English capitalises its words.
        if (std::string(language) == "en") {
            EXPECT_EQ(recommended->recommendIco()->currentTitle(), "Follow the Same Channel");
        }
        // The reason stays clear of the name's room and inside the row.
        const ui::Rect reason = recommended->recommendIco()->frame();
        EXPECT_GE(reason.minX(), 75 + 150);
        EXPECT_LE(reason.maxX(), ui::Screen::main().bounds().width());
        navigation->popToRootViewController(false);
        ui.settle();
    }
    // The loop ends in bo-CN, while the texts compared elsewhere in these tests are Chinese.
    QLLocalizable::setUserlanguage("zh-Hans");
}

// A reply to begin 0 replaces the rows: the 20 cached ones become 3, and a refresh makes them 17.
// A load-more that fails, or that reports the end, leaves those 17 in place.
TEST_F(FindingMembersTest, RecommendedStartsFromTheCacheAndPagesUntilTheEnd)
{
    server().enqueue("sns/recommend_friends", standin::Reply::json(listOf(page(0, 20))));
    auto first = push(std::make_shared<RecommendFriendTableVC>());
    ASSERT_EQ(first->dataList().size(), 20u);
    // This service is sent the page length as len, where the nearby and search requests call it
    // plen.
    EXPECT_EQ(server().requests("sns/recommend_friends").at(0).param("len"), "20");

    // With the first page stored, the next list shows it before the network answers.
    auto held = server().hold("sns/recommend_friends", standin::Reply::json(listOf(page(50, 3))));
    auto second = push(std::make_shared<RecommendFriendTableVC>(), false);
    // Twenty rows at this point must come from the cache, as the network's three are still held.
    EXPECT_EQ(second->tableView()->numberOfRowsInSection(0), 20);
    held->release();
    waitUntilIdle();
    EXPECT_EQ(second->dataList().size(), 3u);
    // The requests were not cleared since the first list, so the last one is the second list's.
    EXPECT_EQ(server().requests("sns/recommend_friends").back().param("begin"), "0");

    server().clearRequests();
    server().enqueue("sns/recommend_friends", standin::Reply::json(listOf(page(60, 17))));
    second->loader()->refresh();
    waitUntilIdle();
    EXPECT_EQ(server().requests("sns/recommend_friends").at(0).param("begin"), "0");
    ASSERT_EQ(second->dataList().size(), 17u);

    // A failed pull-up says so in the footer; the end says all is loaded.
    server().clearRequests();
    server().enqueue("sns/recommend_friends", standin::Reply::json({{"ret", 0}}));
    second->loader()->loadMore();
    waitUntilIdle();
    // The next page starts after the 17 rows now held, not after a full page of 20.
    EXPECT_EQ(server().requests("sns/recommend_friends").at(0).param("begin"), "17");
    EXPECT_EQ(second->loader()->footer()->titleForState(kits::RefreshState::Pulling), "加载失败,请检查网络");
    expectHostileRepliesKeepRows(second, "sns/recommend_friends");
    // ret is 0 here just as in the failure above; it is not_have that tells the end of the list
    // from an error.
    server().enqueue("sns/recommend_friends", standin::Reply::json({{"ret", 0}, {"not_have", 1}}));
    second->loader()->loadMore();
    waitUntilIdle();
    EXPECT_EQ(second->loader()->footer()->state(), kits::RefreshState::NoMoreData);
    EXPECT_EQ(second->dataList().size(), 17u);
}

// A row gets a line only when its dynamic parses to an object with a title. A missing key, a null,
// broken JSON and an array leave the line empty, and none of them costs a row: all five are still
// listed.
TEST_F(FindingMembersTest, RecommendedRowsShowTheDynamicTitleAndOneReason)
{
    KRVUrlCacher().insertUrlStr(RecommendFriendTableVC::urlCacherStr(), listOf({}));
    // The first dynamic is a string that itself contains JSON, so it needs parsing again after the
    // reply has been parsed.
    answer("sns/recommend_friends",
        listOf({{{"uid", 1}, {"name", "甲"}, {"dynamic", "{\"title\": \"abc\"}"}},
            {{"uid", 2}, {"name", "乙"}}, {{"uid", 3}, {"name", "丙"}, {"dynamic", nullptr}},
            {{"uid", 4}, {"name", "丁"}, {"dynamic", "{oops"}},
            {{"uid", 5}, {"name", "戊"}, {"dynamic", "[1]"}}}));
    auto list = push(std::make_shared<RecommendFriendTableVC>());
    ASSERT_EQ(list->dataList().size(), 5u);
    auto table = list->tableView();
    const std::vector<std::string> lines = {"abc", "", "", "", ""};
    const auto setting = KRAppSetting::standardSetting();
    for (long row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        auto cell = std::dynamic_pointer_cast<RecommendFriendTableCell>(
            list->cellForRowAtIndexPath(*table, {0, row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->msgLabel()->text(), lines[static_cast<size_t>(row)]);
        // The same reason is expected in all five rows, because it is put together from the
        // settings and not from the reply.
        EXPECT_EQ(cell->recommendIco()->currentTitle(), setting->unfocusName + "相同" + setting->pindaoName);
    }
    tapRow(list, 0);
    auto opened = std::dynamic_pointer_cast<PersonageSlideVC>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->userId(), "1");
}

// Opening the page sends nothing. The search button starts from begin 0 with the key now in the
// bar, while requestUsers() goes on after the rows held.
TEST_F(FindingMembersTest, SearchSendsTheKeyAndANewSearchStartsOver)
{
    auto search = push(std::make_shared<SearchUserViewController>());
    EXPECT_EQ(search->title(), "搜索用户");
    EXPECT_TRUE(server().requests("sns/search_users").empty());

    server().enqueue("sns/search_users", standin::Reply::json(listOf(page(0, 20))));
    search->searchBarSearchButtonClicked();
    waitUntilIdle();
    auto sent = server().requests("sns/search_users");
    ASSERT_EQ(sent.size(), 1u);
    // An empty key must still be sent, and the value alone might not tell an empty parameter from
    // a missing one.
    EXPECT_TRUE(sent[0].hasParam("key"));
    EXPECT_EQ(sent[0].param("key"), "");
    EXPECT_EQ(sent[0].param("begin"), "0");
    EXPECT_EQ(sent[0].param("plen"), "20");
    EXPECT_FALSE(sent[0].hasParam("uid"));
    ASSERT_EQ(search->dataList().size(), 20u);

    server().clearRequests();
    server().enqueue("sns/search_users", standin::Reply::json(listOf(page(20, 2))));
    search->requestUsers();
    waitUntilIdle();
    EXPECT_EQ(server().requests("sns/search_users").at(0).param("begin"), "20");
    EXPECT_EQ(search->dataList().size(), 22u);
    expectHostileRepliesKeepRows(search, "sns/search_users");

    // A page of the old key still on its way is dropped by the new search.
    server().clearRequests();
    auto stale = server().hold("sns/search_users", standin::Reply::json(listOf(page(40, 5))));
    search->requestUsers();
    // Makes sure the old key's request has gone out before the records are cleared, so it cannot
    // be mistaken for the new search's.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("sns/search_users").empty(); }));
    server().clearRequests();
    search->searchBar()->setText("山");
    server().enqueue("sns/search_users", standin::Reply::json(listOf(page(0, 1))));
    search->searchBarSearchButtonClicked();
    // Checked before any waiting: the old rows go when the button is pressed, not when the new
    // reply comes.
    EXPECT_TRUE(search->dataList().empty());
    waitUntilIdle();
    // The old page of five is let go after the new answer has arrived, when a late append would do
    // the most harm. One row at the end, not six, shows it was dropped.
    stale->release();
    waitUntilIdle();
    const auto fresh = server().requests("sns/search_users");
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(fresh.back().param("key"), "山");
    EXPECT_EQ(fresh.back().param("begin"), "0");
    EXPECT_EQ(search->dataList().size(), 1u);

    auto table = search->tableView();
    auto cell = std::dynamic_pointer_cast<SearchUserCell>(search->cellForRowAtIndexPath(*table, {0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), "会员0");
    EXPECT_EQ(cell->lastTimeLabel()->text().rfind("最近在线:", 0), 0u);
    tapRow(search, 0);
    auto opened = std::dynamic_pointer_cast<PersonageSlideVC>(navigation->topViewController());
    ASSERT_TRUE(opened);
    // Row 0 is someone(0), hence uid 20000.
    EXPECT_EQ(opened->userId(), "20000");
    EXPECT_EQ(opened->title(), "个人主页");
}

// The notice follows the latest answer: absent after a lost request, shown after a successful
// reply without rows, and gone again once rows arrive.
TEST_F(FindingMembersTest, ASearchThatFindsNobodySaysSoUntilOneFindsSomebody)
{
    auto search = push(std::make_shared<SearchUserViewController>());
    auto table = search->tableView();
    EXPECT_EQ(table->backgroundView(), nullptr);
    // A lambda, so that the screen is searched afresh at each check.
    auto says = [&] { return ui.findText(localized("空空如也～")) != nullptr; };

    // A failed search is not an empty one.
    server().enqueue("sns/search_users", standin::Reply::dropped());
    search->searchBarSearchButtonClicked();
    waitUntilIdle();
    EXPECT_FALSE(says());

    server().enqueue("sns/search_users", standin::Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    search->searchBarSearchButtonClicked();
    waitUntilIdle();
    EXPECT_TRUE(search->dataList().empty());
    EXPECT_TRUE(says());

    server().enqueue("sns/search_users", standin::Reply::json(listOf(page(0, 2))));
    search->searchBarSearchButtonClicked();
    waitUntilIdle();
    EXPECT_EQ(search->dataList().size(), 2u);
    EXPECT_FALSE(says());
}

// Given a kind_id2, the search page picks a manager: tapping a row asks for confirmation. Action 0
// sends nothing and stays, while action 1 sends the member and the channel. The fans page then
// opens even when the service refuses, with the refusal's msg shown on screen.
TEST_F(FindingMembersTest, TheManagerPickConfirmsSetsAndOpensTheFans)
{
    // The fans page stands in for channel administration's.
    ScreenRouter::shared().registerRoute(routes::kChannelFans, [this](const base::Json& parameters) {
        fansOpenedFor = base::stringValue(parameters, "kind_id");
        return std::make_shared<ui::ViewController>();
    });
    // Made through the router and not directly, so the route's handing over of kind_id2 is tested
    // as well.
    auto search = ScreenRouter::shared().make(routes::kSearchUser, {{"kind_id2", "101"}});
    auto picker = std::dynamic_pointer_cast<SearchUserViewController>(search);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->kind_id2(), "101");
    push(picker);
    answer("sns/search_users", listOf({someone(2)}));
    picker->searchBarSearchButtonClicked();
    waitUntilIdle();
    ASSERT_EQ(picker->dataList().size(), 1u);

    // One pass through the dialog: the action tapped, the service's reply, null where no request
    // is expected, and the text to be seen afterwards.
    struct Case {
        size_t action;
        base::Json reply;
        const char* toast; // "" none
    };
    for (const Case& c : {Case{0, nullptr, ""}, Case{1, {{"ret", 1}}, ""},
             Case{1, {{"ret", 0}, {"msg", "您没有设置管理员的权限"}}, "您没有设置管理员的权限"}}) {
        SCOPED_TRACE(c.action);
        server().clearRequests();
        // A cancel sends no request, so a reply queued for it would be left over and could answer
        // the next case.
        if (!c.reply.is_null())
            server().enqueue("pindao/pd_manager_set", standin::Reply::json(c.reply));
        tapRow(picker, 0);
        EXPECT_EQ(navigation->topViewController(), picker) << "a tap never opens the member";
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(presented(picker));
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "确定添加为管理员吗？");
        alert->tapAction(c.action);
        ui.settle();
        waitUntilIdle();
        ui.settle();
        const auto sent = server().requests("pindao/pd_manager_set");
        if (c.action == 0) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(navigation->topViewController(), picker);
            // The picker is still on top after a cancel, so the way back at the end of the loop is
            // not needed.
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param("uid"), "20002");
        EXPECT_EQ(sent[0].param("kind_id"), "101");
        auto fans = navigation->topViewController();
        ASSERT_NE(fans, picker);
        EXPECT_TRUE(ScreenRouter::isScreen(fans, routes::kChannelFans));
        EXPECT_EQ(fansOpenedFor, "101");
        if (*c.toast)
            EXPECT_TRUE(ui.findText(c.toast));
        else
            EXPECT_FALSE(kits::ProgressHUD::HUDForView(navigation->view()));
        navigation->popToViewController(picker, false);
        // Moves time on after the pop, so that a message from this pass does not linger into the
        // next.
        advance(3);
        ui.settle();
    }
}

// Holds the manager request to prove the order: the picker stays on top while the answer is out,
// and the fans page opens after it. A lost connection counts as an answer here, and opens the page
// with a network message.
TEST_F(FindingMembersTest, TheFansOpenOnlyOnceTheServiceAnsweredTheManager)
{
    ScreenRouter::shared().registerRoute(routes::kChannelFans, [this](const base::Json& parameters) {
        fansOpenedFor = base::stringValue(parameters, "kind_id");
        return std::make_shared<ui::ViewController>();
    });
    auto picker = std::dynamic_pointer_cast<SearchUserViewController>(
        ScreenRouter::shared().make(routes::kSearchUser, {{"kind_id2", "101"}}));
    ASSERT_TRUE(picker);
    push(picker);
    answer("sns/search_users", listOf({someone(2)}));
    picker->searchBarSearchButtonClicked();
    waitUntilIdle();
    ASSERT_EQ(picker->dataList().size(), 1u);

    struct Case {
        const char* name;
        standin::Reply reply;
        const char* toast; // "" none
    };
    const Case cases[] = {
        {"set", standin::Reply::json({{"ret", 1}, {"msg", "设置管理员成功"}}), ""},
        {"lost", standin::Reply::dropped(), "请检查网络连接"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        // The first pass leaves "101" here, which would fail the next pass's check that nothing
        // has opened yet.
        fansOpenedFor.clear();
        auto held = server().hold("pindao/pd_manager_set", c.reply);
        tapRow(picker, 0);
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(presented(picker));
        ASSERT_TRUE(alert);
        alert->tapAction(1);
        ASSERT_TRUE(pumpUntil([&] { return !server().requests("pindao/pd_manager_set").empty(); }));
        // Gives a page opened too early the time to appear, so the checks below would catch it.
        ui.settle();
        // The page asked now would not hold the new manager yet.
        EXPECT_EQ(navigation->topViewController(), picker);
        EXPECT_EQ(fansOpenedFor, "");
        held->release();
        waitUntilIdle();
        ui.settle();
        EXPECT_TRUE(ScreenRouter::isScreen(navigation->topViewController(), routes::kChannelFans));
        EXPECT_EQ(fansOpenedFor, "101");
        if (*c.toast) {
            EXPECT_TRUE(ui.findText(c.toast));
        }
        navigation->popToViewController(picker, false);
        advance(3);
        ui.settle();
    }
}

// Adds five sample contacts from the bundle to the shared address book, on top of the signed-in
// fixture.
class AddressBookTest : public FindingMembersTest {
protected:
    void SetUp() override
    {
        FindingMembersTest::SetUp();
        kits::AddressBook::shared().seedFrom(base::Bundle::main().folder() + "/sample/contacts.vcf");
    }
};

// The first check puts the question and returns false, as the answer is not in yet. Once it has
// been granted, a second check returns true without asking again, so the count stays at 1.
TEST_F(AddressBookTest, TheFirstCheckAsksAndALaterOneAfterGrantingSaysYes)
{
    auto& book = kits::AddressBook::shared();
    EXPECT_FALSE(GZUpAddressBookTool::checkAddressBookAuthorizationStatus());
    EXPECT_EQ(book.questionsAsked(), 1);
    waitUntilIdle();
    EXPECT_TRUE(alertsOnScreen().empty());
    EXPECT_TRUE(GZUpAddressBookTool::checkAddressBookAuthorizationStatus());
    EXPECT_EQ(book.questionsAsked(), 1);
    EXPECT_EQ(book.allContacts().size(), 5u);
}

TEST_F(AddressBookTest, ARefusalNamesTheApplication)
{
    // Set before the check, because the check itself puts the question.
    kits::AddressBook::shared().setAnswer(kits::AddressBook::Answer::Refuse);
    EXPECT_FALSE(GZUpAddressBookTool::checkAddressBookAuthorizationStatus());
    ui.settle();
    waitUntilIdle();
    ui.settle();
    const auto alerts = alertsOnScreen();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(
        alerts[0], "通讯录未授权:设置->" + base::Bundle::main().infoString("CFBundleName") + "->通讯录.");
    // The contacts seeded in SetUp are still there, but a refusal keeps them from being read.
    EXPECT_TRUE(kits::AddressBook::shared().allContacts().empty());
}

// The guide opens with consent ticked. Unticked, it closes without a question; left ticked, it
// asks once and closes too.
TEST_F(AddressBookTest, TheGuideAsksOnlyWithConsentAndCloses)
{
    auto& book = kits::AddressBook::shared();
    auto guide = ScreenRouter::shared().make(routes::kLeadAddress, base::Json::object());
    auto lead = std::dynamic_pointer_cast<LeadAdressViewController>(guide);
    ASSERT_TRUE(lead);
    push(lead);
    EXPECT_TRUE(lead->yesBtn()->isSelected());
    lead->clickYes();
    EXPECT_FALSE(lead->yesBtn()->isSelected());
    lead->next();
    ui.settle();
    waitUntilIdle();
    EXPECT_EQ(book.questionsAsked(), 0);
    EXPECT_NE(navigation->topViewController(), lead);

    auto again = std::dynamic_pointer_cast<LeadAdressViewController>(
        ScreenRouter::shared().make(routes::kLeadAddress, base::Json::object()));
    // The first guide has left the stack, so a new one is pushed, and its consent is not touched.
    push(again);
    ASSERT_TRUE(ui.tap(again->nextBtn()));
    ui.settle();
    waitUntilIdle();
    EXPECT_EQ(book.questionsAsked(), 1);
    EXPECT_NE(navigation->topViewController(), again);
}

TEST_F(AddressBookTest, ReadingLogsOnlyHowManyContactsWereRead)
{
    // Granted outright, so that loadPerson() can read the contacts without a question first.
    kits::AddressBook::shared().setAuthorizationStatus(kits::AddressBook::AuthorizationStatus::Authorized);
    const base::LogLevel level = base::minimumLogLevel();
    // Lowered so that debug lines reach the capture too, where a contact's details would show up
    // if they were logged.
    base::setMinimumLogLevel(base::LogLevel::Debug);
    testing::internal::CaptureStderr();
    GZUpAddressBookTool::loadPerson();
    const std::string logged = testing::internal::GetCapturedStderr();
    base::setMinimumLogLevel(level);
    // Proves that the capture holds the log: on an empty one the checks for absent details below
    // would pass without meaning anything.
    EXPECT_NE(logged.find("5 contacts read"), std::string::npos) << logged;
    for (const char* secret : {"晓雨", "王", "138-0000-1001", "1992", "Anna", "xiaoyu@example.com"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;

    // Refused or restricted reads nothing.
    kits::AddressBook::shared().setAuthorizationStatus(kits::AddressBook::AuthorizationStatus::Denied);
    EXPECT_TRUE(kits::AddressBook::shared().allContacts().empty());
}

} // namespace finding_members
