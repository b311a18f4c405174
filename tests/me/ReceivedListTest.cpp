/*
 * Checks the two lists of what others did to a member's posts, comments received and praises
 * received, which share one controller and differ by route and server action. Most tests queue
 * replies by hand to fix the page sizes and the broken answers; one runs against the sample data,
 * where a second member acts while the list is open. The fixture stores an account and five
 * different unread counts before a list opens, because opening one clears its count. Rows are read
 * from the list's data, its cells and a recorder behind the post route.
 */
#include "me/content/LKDPraiseListCell.h"
#include "me/content/ReceivedListViewController.h"

#include "support/SampleSecrets.h"
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "me/public/MeScreens.h"
#include "messaging/public/HNPMsgCacher.h"
#include "posts/public/LKDCommentListCell.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "kits/RefreshControl.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "uikit/screens/ScreenRouter.h"

#include <httplib.h>

#include <set>
#include <string>
#include <vector>

using namespace velmora::test;
using standin::Reply;

namespace received_list_test {

// Without a pv the link names post 9100 + i, so record(1) leads to post 9101. A given pv is used
// as it is, which allows a record whose text holds no link.
base::Json record(long i, const std::string& msg = "说得好", const std::string& pv = "")
{
    return {{"user_name", "会员" + std::to_string(i)}, {"tx_id", 1}, {"save_time", 1765800000},
        {"title", "回复了你的帖子《标题" + std::to_string(i) + "》"}, {"msg", msg},
        {"pv", pv.empty() ? "http://127.0.0.1/site/drunmel." + std::to_string(9100 + i) + ".html" : pv},
        {"content", ""}, {"readed", false}};
}

// A count of 0 still gives ret 1 with an empty list, which is one of the two ways a list can end.
base::Json page(long from, long count)
{
    base::Json list = base::Json::array();
    for (long i = from; i < from + count; ++i)
        list.push_back(record(i));
    return {{"ret", 1}, {"list", list}};
}

class ReceivedListTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        // The tests build the lists through their routes, so these must be registered before
        // open() asks the router for one.
        me::registerScreens();
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
        // Five different numbers, so a count cleared or changed by mistake shows which one it was:
        // chat 1, comments 2, praises 3, wallet 4, friend requests 5.
        HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"umsg_cnt", 1}, {"reply_cnt", 2}, {"praise_cnt", 3},
            {"count", 4}, {"freq_cnt", 5}});
        // Registered in place of a real post screen: it notes the post number and returns an empty
        // controller.
        ScreenRouter::shared().registerRoute(routes::kPost, [this](const base::Json& parameters) {
            posts.push_back(base::stringValue(parameters, "post_id"));
            return std::make_shared<ui::ViewController>();
        });
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    // Remembers the action, since pullUp() queues and counts by it. The wait wants exactly one
    // request for that action, so opening the same list twice in a test needs clearRequests() in
    // between.
    void open(const char* route, const char* action, Reply first)
    {
        this->action = action;
        server().enqueue(action, std::move(first));
        list = std::dynamic_pointer_cast<ReceivedListViewController>(ScreenRouter::shared().make(route, {}));
        ASSERT_TRUE(list);
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        ui.settle();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(action).size() == 1; }));
        waitUntilIdle();
        ui.settle();
    }
    // The reply is queued before the load starts, and the wait is for one request more than
    // before. It calls the loader directly, so it also sends a request when the footer already
    // says the list has ended.
    void pullUp(Reply reply)
    {
        const size_t before = server().requests(action).size();
        server().enqueue(action, std::move(reply));
        list->loader()->loadMore();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(action).size() == before + 1; }));
        waitUntilIdle();
        ui.settle();
    }
    // Gives -1 when nothing is saved at all, so a lost store can't pass for a count cleared to 0.
    long long stored(const char* key) const
    {
        auto saved = HNPMsgCacher::sharedManager().queryDic();
        return saved ? base::longLongValue(*saved, key) : -1;
    }

    const char* action = "";
    std::vector<std::string> posts;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ReceivedListViewController> list;
    std::shared_ptr<ui::NavigationController> navigation;
    UIDriver ui;
};

// Both replies are dropped, which shows that opening a list clears its count without waiting for
// the server's answer.
TEST_F(ReceivedListTest, EachListClearsOnlyItsOwnCount)
{
    open(routes::kPraisesReceived, "c/user_praise_aware", Reply::dropped());
    EXPECT_EQ(stored(HNPMsgCacher::kPraiseKey), 0);
    EXPECT_EQ(stored(HNPMsgCacher::kCommentKey), 2);
    EXPECT_EQ(stored(HNPMsgCacher::kChatKey), 1);
    EXPECT_EQ(stored(HNPMsgCacher::kWalletKey), 4);
    EXPECT_EQ(stored(HNPMsgCacher::kFriendRequestKey), 5);

    // The second list opens on the same store: comments fall from 2 to 0 while the wallet's 4
    // stays.
    open(routes::kCommentsReceived, "c/user_reply_aware", Reply::dropped());
    EXPECT_EQ(stored(HNPMsgCacher::kCommentKey), 0);
    EXPECT_EQ(stored(HNPMsgCacher::kWalletKey), 4);
    const auto request = server().requests("c/user_reply_aware").at(0);
    EXPECT_EQ(request.param("begin"), "0");
    EXPECT_EQ(request.param("plen"), "10");
    EXPECT_EQ(request.param("uid"), "20001");
}

// A full page of ten leaves the footer ready for more. Fewer than ten, an empty list or not_have
// closes it, while a lost reply does not.
TEST_F(ReceivedListTest, CommentsPageTenAtATimeAndAShortOrEmptyPageEndsTheList)
{
    open(routes::kCommentsReceived, "c/user_reply_aware", Reply::json(page(1, 10)));
    EXPECT_EQ(list->loader()->footer()->state(), kits::RefreshState::Idle);
    pullUp(Reply::dropped());
    EXPECT_NE(list->loader()->footer()->state(), kits::RefreshState::NoMoreData)
        << "a lost network leaves the footer pullable";
    pullUp(Reply::json(page(11, 4)));
    // The dropped page didn't move the offset: after ten rows the next request still begins at 10,
    // so no record is skipped.
    EXPECT_EQ(server().requests(action).back().param("begin"), "10");
    ASSERT_EQ(list->dataList().size(), 14U);
    EXPECT_EQ(list->loader()->footer()->state(), kits::RefreshState::NoMoreData)
        << "fewer than ten: the last";
    // A page of HTML, a list that is a string, and a session error in place of a number: none of
    // them may add to or remove from the 14 rows.
    for (const Reply& hostile : {Reply::text("<html>", "text/html"), Reply::json({{"ret", 1}, {"list", "x"}}),
             Reply::json({{"ret", "session_error"}})})
        pullUp(hostile);
    EXPECT_EQ(list->dataList().size(), 14U);

    struct Case {
        const char* name;
        Reply last;
    } const ends[] = {
        {"an empty page", Reply::json(page(1, 0))},
        {"not_have", Reply::json({{"ret", 0}, {"not_have", 1}})},
    };
    for (const Case& c : ends) {
        SCOPED_TRACE(c.name);
        // open() waits for exactly one request, so those of the earlier rounds must be forgotten
        // first.
        server().clearRequests();
        open(routes::kCommentsReceived, "c/user_reply_aware", Reply::json(page(1, 10)));
        pullUp(c.last);
        EXPECT_EQ(list->dataList().size(), 10U);
        EXPECT_EQ(list->loader()->footer()->state(), kits::RefreshState::NoMoreData);
    }
}

// Against the sample community: the lists are what the other members did to 林小溪's posts, a page at
// a time, and they end.
TEST_F(ReceivedListTest, TheSampleListsPageByBeginAndEnd)
{
    server().loadSample(base::Bundle::main().folder() + "/sample");
    // Signs a member in over plain HTTP, outside the app, and returns the session number. No reply
    // or an unreadable body gives an empty string.
    auto sessionOf = [this](const std::string& member) {
        httplib::Client client("127.0.0.1", server().port());
        auto reply = client.Post("/10001?action=comm/get_udid_session&secret_key=sample",
            httplib::Params{{"udid", member}, {"safe_md5", sampleSafe(member)}});
        return reply ? base::stringValue(base::parseJson(reply->body).value_or(base::Json()), "session_id")
                     : std::string();
    };
    const std::string lin = sessionOf("20001");
    const std::string shan = sessionOf("20002");
    ASSERT_FALSE(lin.empty());
    // Replaces the session saved in SetUp with one the sample server issued, as the lists below
    // are fetched from that server.
    ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", lin}}));
    // Joins name, title, text and time into one key per row. Being a set, it is smaller than the
    // list as soon as a record appears twice.
    auto rowKeys = [this] {
        std::set<std::string> keys;
        for (const auto& row : list->dataList())
            keys.insert(base::stringValue(row.record, "user_name") + base::stringValue(row.record, "title")
                + base::stringValue(row.record, "msg")
                + std::to_string(base::longLongValue(row.record, "save_time")));
        return keys;
    };
    // Pairs the list to read with the action by which another member adds a record to it: a reply
    // for comments, a praise for praises.
    struct Case {
        const char* route;
        const char* action;
        const char* act;
        httplib::Params params;
    } const cases[] = {
        {routes::kCommentsReceived, "c/user_reply_aware", "lbbs/new_reply_plus",
            {{"post_id", "900005"}, {"content", "看过了"}}},
        {routes::kPraisesReceived, "c/user_praise_aware", "lbbs/bbs_praise_add",
            {{"support_id", "900005"}, {"praise_kind", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        this->action = c.action;
        // Built here and not through open(), which would queue a reply; in this test the sample
        // data has to answer.
        list
            = std::dynamic_pointer_cast<ReceivedListViewController>(ScreenRouter::shared().make(c.route, {}));
        ASSERT_TRUE(list);
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        ui.settle();
        // Waits for the request and for the loader to finish, since a request on record doesn't
        // yet mean its rows are in the list.
        ASSERT_TRUE(
            pumpUntil([&] { return !server().requests(c.action).empty() && !list->loader()->isLoading(); }));
        waitUntilIdle();
        ui.settle();
        // The sample's few records: one short page, whose footer says the list has ended.
        const size_t seeded = list->dataList().size();
        // The list must hold something, and fewer than ten, or the first page wouldn't be the last
        // one and the footer check below would not apply.
        ASSERT_GT(seeded, 0U);
        ASSERT_LT(seeded, 10U);
        EXPECT_EQ(rowKeys().size(), seeded);
        EXPECT_EQ(list->loader()->footer()->state(), kits::RefreshState::NoMoreData);
        EXPECT_NE(ui.findText("已经全部加载完毕"), nullptr);
        // Starts the count again, so the refresh below is request one and the load after it
        // request two.
        server().clearRequests();

        // 山风 acts on 林小溪's post: the next visit shows it first, and the list pages on from the rows
        // held.
        httplib::Client client("127.0.0.1", server().port());
        httplib::Params params = c.params;
        // The action is sent with the second member's session, while the app stays signed in as
        // the first.
        params.emplace("s_id", shan);
        ASSERT_TRUE(client.Post(std::string("/10001?action=") + c.act + "&secret_key=sample", params));
        list->loader()->refresh();
        ASSERT_TRUE(
            pumpUntil([&] { return !server().requests(c.action).empty() && !list->loader()->isLoading(); }));
        waitUntilIdle();
        // The refresh replaces the rows and doesn't append to them: seeded + 1 in all, with the
        // new record on top.
        ASSERT_EQ(list->dataList().size(), seeded + 1);
        EXPECT_EQ(base::stringValue(list->dataList()[0].record, "user_name"), "山风");
        EXPECT_EQ(rowKeys().size(), seeded + 1) << "no record twice";
        EXPECT_EQ(list->loader()->footer()->state(), kits::RefreshState::NoMoreData);
        list->loader()->loadMore();
        ASSERT_TRUE(pumpUntil(
            [&] { return server().requests(c.action).size() == 2 && !list->loader()->isLoading(); }));
        waitUntilIdle();
        // The offset follows the rows held, the new one included: with 3 seeded records the next
        // page would begin at 4.
        EXPECT_EQ(server().requests(c.action).back().param("begin"), std::to_string(seeded + 1));
        EXPECT_EQ(list->dataList().size(), seeded + 1) << "a page past the end repeats nothing";
    }
}

TEST_F(ReceivedListTest, ARowOpensItsPostAndACommentWithoutTextHasNoBox)
{
    // The second record lacks both a text and a link, so one reply serves the check of the box and
    // that of the tap.
    open(routes::kCommentsReceived, "c/user_reply_aware",
        Reply::json({{"ret", 1}, {"list", {record(1), record(2, "", "没有链接的文字")}}}));
    auto& table = *list->tableView();
    auto first = std::dynamic_pointer_cast<LKDCommentListCell>(table.cellForRowAtIndexPath({0, 0}));
    auto second = std::dynamic_pointer_cast<LKDCommentListCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->bgView()->isHidden());
    EXPECT_TRUE(second->bgView()->isHidden());
    // Both rows are tapped, but just post 9101 may be recorded: the row without a link must not
    // reach the route, not even with an empty number.
    list->didSelectRowAtIndexPath(table, {0, 0});
    list->didSelectRowAtIndexPath(table, {0, 1});
    ui.settle();
    EXPECT_EQ(posts, (std::vector<std::string>{"9101"})) << "a record without a post link opens nothing";
}

// The row hides its own box for a comment without text, and shows it again for the next with text.
TEST_F(ReceivedListTest, AReusedCommentRowBoxesOnlyACommentWithText)
{
    LKDCommentListCell row;
    HNPDynamicCellModel withText;
    withText.msg = "写得好";
    const HNPDynamicCellModel withoutText;
    struct Case {
        const HNPDynamicCellModel& model;
        // Text, none, text again: the order makes one cell go through both changes, hiding the box
        // and bringing it back.
        bool boxed;
    } const cases[] = {{withText, true}, {withoutText, false}, {withText, true}};
    for (const Case& c : cases) {
        row.setDynamicModel(c.model);
        EXPECT_EQ(row.bgView()->isHidden(), !c.boxed) << c.model.msg;
    }
}

TEST_F(ReceivedListTest, PraiseRowsShowWhoPraisedWhatAndWhen)
{
    open(routes::kPraisesReceived, "c/user_praise_aware", Reply::json(page(1, 2)));
    // Row 1 is the second record of the page, so the texts expected below end in 2.
    auto cell
        = std::dynamic_pointer_cast<LKDPraiseListCell>(list->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), "会员2");
    EXPECT_EQ(cell->contentLabel()->text(), "回复了你的帖子《标题2》");
    EXPECT_FALSE(cell->timeLabel()->text().empty());
    // A radius of half the width rounds the picture to a circle, whatever size the layout gave it.
    EXPECT_EQ(cell->headIconImageView()->cornerRadius(), cell->headIconImageView()->frame().width() / 2);
}

} // namespace received_list_test
