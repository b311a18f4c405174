/*
 * Drives the contacts page, its cells, the friend requests page and the progress line against a
 * scripted service, checking both the requests sent and what is shown. A test first scripts the
 * replies, then pushes the page, taps rows or posts notifications, and reads the page's row data,
 * its cells and the recorded requests. Replies set with answer stay in force, while enqueued ones
 * are used where successive requests need different replies. The stored request count in
 * HNPMsgCacher outlives a page, so tests that check it set it first. FriendRequestsTest builds on
 * FriendsTest and adds helpers for the alerts.
 */
#include "PersonalPageFixture.h"
#include "support/LongWordsLanguage.h"

#include "messaging/public/HNPMsgCacher.h"
#include "social/friends/FriendReqsViewController.h"
#include "social/friends/FriendViewController.h"
#include "social/friends/ProgressLine.h"
#include "social/personal/MyCardViewController.h"
#include "uikit/screens/PXSlideSegmentController.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "core/app/NotifyNames.h"
#include "core/util/TimeUtil.h"
#include "ui/AlertController.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <vector>

namespace friends_tab {

using namespace personal_page;

namespace {

// Builds one member record. The default marks are both present and null, which is the form the
// page shows as not new. The tx_id follows from the uid, so 20002 gets 7000 + 2 = 7002.
base::Json member(int uid, const char* name, base::Json marks = {{"nf_new", nullptr}, {"gf_new", nullptr}})
{
    base::Json record = {{"uid", uid}, {"name", name}, {"tx_id", 7000 + uid % 100}};
    // Copies just the keys given, so a mark left out of marks is absent from the record rather
    // than null. MemberRowsMarkNewRecordsAndOpenThePersonalPage depends on that difference.
    for (const auto& [key, value] : marks.items())
        record[key] = value;
    return record;
}

// Wraps records in a successful reply; an empty vector gives a reply that succeeds with no
// members.
base::Json listOf(std::vector<base::Json> items)
{
    return {{"ret", 1}, {"list", items}};
}

} // namespace

class FriendsTest : public PersonalPageTest {
protected:
    void SetUp() override
    {
        PersonalPageTest::SetUp();
        // Signs in before a test opens a page, so the requests carry uid 20001.
        signIn("20001");
    }

    // Returns once the page is pushed and the client is idle, with its function row and three
    // closed group headers in place.
    std::shared_ptr<FriendViewController> openFriends()
    {
        auto page = std::make_shared<FriendViewController>();
        page->setTitle("通讯录");
        return push(page);
    }

    // Taps row `row` of the page as a finger would.
    void tapRow(const std::shared_ptr<ui::TableViewController>& page, long row)
    {
        // Calls the delegate method directly, then waits for idle, so a group's reply has been
        // applied when this returns. Don't use it while a reply is held back; call
        // didSelectRowAtIndexPath alone there.
        page->didSelectRowAtIndexPath(*page->tableView(), {0, row});
        ui.settle();
        waitUntilIdle();
    }

    // Gives one flag per data row, hidden rows included, so positions match the table's rows. On a
    // member the flag means visible; on a group header it means expanded.
    static std::vector<bool> shown(const FriendViewController& page)
    {
        std::vector<bool> flags;
        for (const auto& item : page.dataArray())
            flags.push_back(item.showFlag);
        return flags;
    }

    // Passes the counts as the notification's payload. The tests read the page right after the
    // post, without settling, so the page has to react during the post itself.
    static void postNews(const base::Json& news)
    {
        base::NotificationCenter::defaultCenter().post(NotifyNames::kUserNews, {}, news);
    }
};

TEST_F(FriendsTest, AGroupIsFetchedAtItsFirstOpeningOnlyAndCollapsesToTheNextHeader)
{
    answer("sns/good_friends", listOf({member(20002, "山风"), member(20009, "小石头")}));
    answer("sns/net_friends", listOf({member(20006, "夜猫子")}));
    auto page = openFriends();
    // One function row and three group headers; members join the same array once their group is
    // fetched.
    ASSERT_EQ(page->dataArray().size(), 4u);
    EXPECT_TRUE(server().requests("sns/good_friends").empty());

    // Row 1 is the good friends header. Its two members are inserted at rows 2 and 3, which moves
    // the net friends header from row 2 to row 4 and the strangers header from 3 to 5.
    tapRow(page, 1);
    auto sent = server().requests("sns/good_friends");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("begin"), "0");
    EXPECT_EQ(sent[0].param("len"), "50");
    EXPECT_EQ(sent[0].param("plen"), "50");
    EXPECT_EQ(sent[0].param("uid"), "20001");
    EXPECT_EQ(page->countOf(FriendViewController::GoodFriends), 2);
    // Function row, open header, two visible members, then two closed headers. The false flags at
    // 4 and 5 belong to headers that are still on screen.
    EXPECT_EQ(shown(*page), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), {0, 2}), 70);

    // The net friends header now sits at row 4. Its one member goes in at row 5 and pushes the
    // strangers header to row 6.
    tapRow(page, 4);
    EXPECT_EQ(shown(*page), (std::vector<bool>{true, true, true, true, true, true, false}));
    // The last group hides every row to the end.
    answer("sns/unkown_friends", listOf({member(20007, "橘子汽水")}));
    tapRow(page, 6);
    EXPECT_EQ(shown(*page), (std::vector<bool>{true, true, true, true, true, true, true, true}));
    tapRow(page, 6);
    EXPECT_EQ(shown(*page), (std::vector<bool>{true, true, true, true, true, true, false, false}));
    // Hidden members stay in the array and are collapsed by a height of 0. The header at row 6
    // also has a false flag yet keeps its 45, so height depends on the kind of row as well as the
    // flag.
    EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), {0, 7}), 0);
    EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), {0, 6}), 45);

    // Closing the friends hides up to the next header only; opening again asks nothing.
    server().clearRequests();
    tapRow(page, 1);
    // Rows 1 to 3 turn false and stop at the net friends header in row 4, whose own open state and
    // member are untouched.
    EXPECT_EQ(shown(*page), (std::vector<bool>{true, false, false, false, true, true, false, false}));
    tapRow(page, 1);
    EXPECT_EQ(shown(*page), (std::vector<bool>{true, true, true, true, true, true, false, false}));
    EXPECT_TRUE(server().requests("sns/good_friends").empty());
    // Closing removes no row: 4 fixed rows plus 2, 1 and 1 members make 8.
    EXPECT_EQ(page->dataArray().size(), 8u);
}

TEST_F(FriendsTest, AnEmptyOrFailedGroupIsAskedAgainAtEveryOpening)
{
    auto page = openFriends();
    // Three replies that must count as nothing loaded: a successful empty list, a failure that
    // still carries a member, and a list that is no array.
    for (const base::Json& reply : {listOf({}), base::Json{{"ret", 0}, {"list", {member(1, "x")}}},
             base::Json{{"ret", 1}, {"list", "not a list"}}}) {
        SCOPED_TRACE(reply.dump());
        answer("sns/unkown_friends", reply);
        server().clearRequests();
        // The first tap opens the group and asks; the second closes it and asks nothing, hence one
        // request. It also leaves the header closed, so the next reply is again met by an opening.
        tapRow(page, 3);
        tapRow(page, 3);
        EXPECT_EQ(server().requests("sns/unkown_friends").size(), 1u);
        EXPECT_EQ(page->dataArray().size(), 4u);
        EXPECT_EQ(page->countOf(FriendViewController::Strangers), 0);
    }
}

TEST_F(FriendsTest, NewMarksAndTheBadgeFollowThePoll)
{
    auto page = openFriends();
    auto table = page->tableView();
    // Asks the page for the cell at each use, so a check reads the mark as it stands after the
    // latest post.
    auto header = [&](long row) {
        return std::dynamic_pointer_cast<FriendTabCell>(page->cellForRowAtIndexPath(*table, {0, row}));
    };
    EXPECT_TRUE(header(1)->newsTips()->isHidden());
    EXPECT_EQ(navigation->tabBarItem().badgeValue(), "");

    // The badge adds the counts, 3 + 4 = 7, but feed_cnt belongs to no group, so just the good
    // friends header gets a mark.
    postNews({{"gf_new", 3}, {"feed_cnt", 4}});
    EXPECT_FALSE(header(1)->newsTips()->isHidden());
    EXPECT_TRUE(header(2)->newsTips()->isHidden());
    EXPECT_EQ(navigation->tabBarItem().badgeValue(), "7");
    // A later 0 leaves the mark; the five counts adding to 0 remove the badge.
    postNews({{"gf_new", 0}, {"nf_new", 0}, {"feed_cnt", 0}, {"freq_cnt", 0}, {"umsg_new", 0}});
    EXPECT_FALSE(header(1)->newsTips()->isHidden());
    EXPECT_EQ(navigation->tabBarItem().badgeValue(), "");
    postNews({{"freq_cnt", 1}, {"umsg_new", 2}, {"nf_new", 256}});
    // 1 + 2 + 256 = 259: nf_new counts towards the total and also marks the net friends header in
    // row 2.
    EXPECT_EQ(navigation->tabBarItem().badgeValue(), "259");
    EXPECT_FALSE(header(2)->newsTips()->isHidden());

    // Opening the group clears its mark.
    answer("sns/good_friends", listOf({}));
    // An empty reply is enough: the mark goes because the group was opened, not because members
    // arrived. The other group's mark stays.
    tapRow(page, 1);
    EXPECT_TRUE(header(1)->newsTips()->isHidden());
    EXPECT_FALSE(header(2)->newsTips()->isHidden());
}

// Counts as large as the service may send add up to the largest badge, never to a negative total.
TEST_F(FriendsTest, HugeCountsShowTheLargestBadge)
{
    auto page = openFriends();
    struct Case {
        base::Json news;
        std::string badge;
    };
    // Case one passes the 32-bit limit by one, 2147483647 + 1. The next two would overflow a
    // 64-bit sum, and must still end at the largest badge instead of wrapping below zero. In the
    // last, adding -1 to the smallest 64-bit value would overflow as well; its total is negative
    // and shows no badge. That smallest value is written as a subtraction because its digits alone
    // do not fit a long long literal.
    const Case cases[] = {
        {{{"feed_cnt", 2147483647}, {"umsg_new", 1}}, "2147483647"},
        {{{"feed_cnt", 9223372036854775807LL}, {"freq_cnt", 5}, {"gf_new", 1}}, "2147483647"},
        {{{"feed_cnt", 9223372036854775807LL}, {"freq_cnt", 9223372036854775807LL}, {"nf_new", -3}},
            "2147483647"},
        {{{"feed_cnt", -9223372036854775807LL - 1}, {"freq_cnt", -1}, {"umsg_new", 4}}, ""},
    };
    for (const Case& c : cases) {
        postNews(c.news);
        EXPECT_EQ(navigation->tabBarItem().badgeValue(), c.badge) << c.news.dump();
    }
}

// In the chat container the page's navigation controller is presented, so no tab bar shows its
// item: the count must reach the "通讯录" title of the container's own bar.
TEST_F(FriendsTest, TheBadgeShowsOnTheChatContainersTitle)
{
    // Puts a bare controller in the chat list's place, so the container can be built without the
    // list's own content and requests.
    ScreenRouter::shared().registerRoute(
        routes::kChatList, [](const base::Json&) { return std::make_shared<ui::ViewController>(); });
    KRHtmlToApp::toTalkWithVC(navigation->topViewController());
    ui.settle();
    // The container comes wrapped in its own navigation controller, presented rather than pushed,
    // so it is reached through presented and not through the stack.
    auto framed = std::dynamic_pointer_cast<ui::NavigationController>(presented(navigation));
    ASSERT_TRUE(framed);
    auto chat = std::dynamic_pointer_cast<PXSlideSegmentController>(framed->topViewController());
    ASSERT_TRUE(chat);
    // Selects the contacts page by its title, as a user would, before counts are posted; the
    // assertion below confirms the switch.
    ASSERT_TRUE(ui.tap("通讯录"));
    ui.settle();
    waitUntilIdle();
    ASSERT_TRUE(std::dynamic_pointer_cast<FriendViewController>(chat->selectedViewController()));

    // Returns the badge only when its frame is in the right place, and null when a text is missing
    // or misplaced, so the result serves as a condition. Settling first lets the layout catch up
    // with the last post.
    auto badgeOnContacts = [&]() -> std::shared_ptr<ui::View> {
        ui.settle();
        auto badge = ui.findText("7");
        auto title = ui.findText("通讯录");
        if (!badge || !title)
            return nullptr;
        // Beside the title, inside the bar.
        const ui::Rect b = ui.frameOf(*badge), t = ui.frameOf(*title), bar = ui.frameOf(*chat->segmentBar());
        // The badge must start at or right of the title's middle, end within the title's right
        // edge, and lie inside the bar from top to bottom. A 7 drawn elsewhere on screen fails
        // this.
        const bool beside
            = b.x() >= t.midX() && b.maxX() <= t.maxX() && b.y() >= bar.y() && b.maxY() <= bar.maxY();
        return beside ? badge : nullptr;
    };
    postNews({{"gf_new", 3}, {"feed_cnt", 4}});
    EXPECT_TRUE(badgeOnContacts());
    postNews({{"gf_new", 0}});
    EXPECT_FALSE(ui.findText("7"));
    // Coming back to the first page leaves the count on its title.
    postNews({{"umsg_new", 7}});
    ASSERT_TRUE(ui.tap("私信"));
    // The total is 7 again, not 11: the feed_cnt of 4 from the first post is not carried into a
    // later payload that leaves it out.
    EXPECT_TRUE(badgeOnContacts());
}

TEST_F(FriendsTest, TheFunctionRowMarkFollowsTheStoredRequestCount)
{
    auto page = openFriends();
    // Fetches the row's cell anew for each check, so the mark is read from the store's current
    // count.
    auto row = [&] {
        return std::dynamic_pointer_cast<FriendFuncItemCell>(
            page->cellForRowAtIndexPath(*page->tableView(), {0, 0}));
    };
    EXPECT_EQ(row()->tipsLabel()->text(), "好友请求");
    EXPECT_EQ(row()->descText()->text(), "处理好友请求");
    EXPECT_TRUE(row()->newsTips()->isHidden());
    // A news reply alone does not mark it: the store does.
    postNews({{"freq_cnt", 5}});
    EXPECT_TRUE(row()->newsTips()->isHidden());
    // Writes the count of 2 to the store; the mark must follow without reopening the page.
    HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"freq_cnt", 2}});
    EXPECT_FALSE(row()->newsTips()->isHidden());
}

// The requests row and the group headers show whole in every language: Tibetan's taller letters take
// their height.
TEST_F(FriendsTest, TheRequestsRowAndTheHeadersShowWholeInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        // Opens a new page for each language, so the texts and heights are made under the language
        // just set.
        auto page = openFriends();
        auto table = page->tableView();
        auto requests = std::dynamic_pointer_cast<FriendFuncItemCell>(page->cellForRowAtIndexPath(*table, {0, 0}));
        ASSERT_TRUE(requests);
        std::vector<std::shared_ptr<ui::Label>> labels = {requests->tipsLabel(), requests->descText()};
        // With every group closed, rows 1 to 3 are exactly the three headers.
        for (long row = 1; row <= 3; ++row) {
            auto header = std::dynamic_pointer_cast<FriendTabCell>(page->cellForRowAtIndexPath(*table, {0, row}));
            ASSERT_TRUE(header);
            labels.push_back(header->label());
        }
        for (const auto& label : labels) {
            // drawnText tells what was really drawn and whether any of it was cut off, which the
            // label's text alone cannot show.
            const auto drawn = label->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
        }
        // The title stays above the description.
        EXPECT_LE(requests->tipsLabel()->frame().midY(), requests->descText()->frame().minY());
        // Takes the page off the stack before the language changes, so each round starts from the
        // root.
        navigation->popToRootViewController(false);
        ui.settle();
        waitUntilIdle();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(FriendsTest, MemberRowsMarkNewRecordsAndOpenThePersonalPage)
{
    struct Case {
        base::Json marks;
        bool marked;
    };
    // A record is unmarked only if both keys are present and null. A 0 marks it as much as a 1
    // does, and so does a missing key, as in the third and fourth cases.
    const std::vector<Case> cases = {{{{"nf_new", nullptr}, {"gf_new", nullptr}}, false},
        {{{"nf_new", nullptr}, {"gf_new", 0}}, true}, {{{"gf_new", nullptr}}, true},
        {{{"nf_new", nullptr}}, true}, {{{"nf_new", 1}, {"gf_new", nullptr}}, true}};
    std::vector<base::Json> records;
    for (size_t i = 0; i < cases.size(); ++i)
        records.push_back(member(static_cast<int>(20002 + i), "阿木", cases[i].marks));
    // A record with neither uid nor marks must still get a row, with its id shown as 0. It follows
    // the five cases, so it lands in row 2 + 5 = 7.
    records.push_back({{"name", "无号"}});
    answer("sns/good_friends", listOf(records));
    auto page = openFriends();
    tapRow(page, 1);
    auto table = page->tableView();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Members start at row 2, below the function row and their header, so case i is in row 2 +
        // i.
        auto cell = std::dynamic_pointer_cast<FriendItemCell>(
            page->cellForRowAtIndexPath(*table, {0, static_cast<long>(2 + i)}));
        ASSERT_TRUE(cell);
        const auto& title = cell->titleLabel()->attributedText();
        if (cases[i].marked) {
            ASSERT_TRUE(title);
            EXPECT_EQ(title->string(), "阿木(new)");
            // The last character is the closing bracket of the mark and is red; the first belongs
            // to the name, which stays black and in the label's own font.
            EXPECT_EQ(title->attributesAt(title->length() - 1).foregroundColor, ui::Color::rgb(255, 0, 0));
            EXPECT_EQ(title->attributesAt(0).foregroundColor, ui::Color::rgb(0, 0, 0));
            EXPECT_EQ(title->attributesAt(0).font, cell->titleLabel()->font());
        } else {
            // An unmarked name uses plain text and leaves no attributed text set.
            EXPECT_FALSE(title);
            EXPECT_EQ(cell->titleLabel()->text(), "阿木");
        }
        EXPECT_EQ(cell->descLabel()->text(), "用户UID:" + std::to_string(20002 + i));
        // The name and its mark show whole, the brackets' tips too.
        const auto drawn = cell->titleLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut) << drawn->text;
    }
    auto noId = std::dynamic_pointer_cast<FriendItemCell>(page->cellForRowAtIndexPath(*table, {0, 7}));
    EXPECT_EQ(noId->descLabel()->text(), "用户UID:0");

    // Row 3 holds the second member, 20002 + 1, hence the user id 20003 on the opened page.
    tapRow(page, 3);
    auto opened = std::dynamic_pointer_cast<PersonageSlideVC>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->userId(), "20003");
    EXPECT_EQ(opened->title(), "个人主页");
    EXPECT_TRUE(opened->hidesBottomBarWhenPushed);
}

// A member row's id line showed cut in Tibetan: it shows whole in every language, its taller letters
// given their height and a longer word shrinking to its line, below the name and within the row.
TEST_F(FriendsTest, TheMemberIdLineShowsWholeInEveryLanguage)
{
    // Gives the label's first word a long translation under an extra language code, so the loop
    // also meets a line that does not fit at its normal size.
    LongWordsLanguage longWords(home() + "/long-words", {{"用户", "Registered community member "}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        QLLocalizable::setUserlanguage(language);
        // The shortest and the longest id: one digit against the ten of the largest 32-bit value.
        for (int64_t uid : {7, 2147483647}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(uid));
            FriendItemCell row;
            row.setFrame({0, 0, 375, FriendItemCell::kHeight});
            row.configure({"山风", uid, 7003, true});
            // The cell stands outside a table, so the test sets its frame and forces the layout
            // before reading any frame.
            row.layoutIfNeeded();
            const auto& line = row.descLabel();
            const auto drawn = line->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_FALSE(drawn->cut) << drawn->text;
            EXPECT_GE(line->frame().minY(), row.titleLabel()->frame().maxY());
            EXPECT_LE(line->frame().maxY(), FriendItemCell::kHeight);
            // The line may reach x = 75 + 237 = 312 in a row 375 wide, which keeps it clear of the
            // right edge.
            EXPECT_LE(line->frame().maxX(), 75 + 237);
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// A row shown again for another member or group keeps nothing of what it showed before.
TEST_F(FriendsTest, AReusedRowShowsOnlyItsNewModel)
{
    FriendItemCell member;
    member.configure({"阿木", 20002, 7002, true});
    // The first model is new and gets attributed text; the second is not, so that text must be
    // removed or the old name would still show.
    member.configure({"山风", 20003, 7003, false});
    EXPECT_FALSE(member.titleLabel()->attributedText());
    EXPECT_EQ(member.titleLabel()->text(), "山风");
    EXPECT_EQ(member.descLabel()->text(), "用户UID:20003");

    FriendTabCell group;
    // The item shares this header, so setting its news to 0 below reaches the cell at the next
    // configure without building another header.
    auto header = std::make_shared<FriendHeader>(FriendHeader{"朋友", "", "", 2});
    group.configure({FriendDataItem::Group, header, {}, true});
    EXPECT_FALSE(group.newsTips()->isHidden());
    // Keeps a copy of the expanded arrow's frame, because the second configure must move or resize
    // the arrow.
    const ui::Rect expanded = group.arrowImg()->frame();
    header->news = 0;
    group.configure({FriendDataItem::Group, header, {}, false});
    EXPECT_TRUE(group.newsTips()->isHidden());
    EXPECT_EQ(group.label()->text(), "朋友");
    EXPECT_NE(group.arrowImg()->frame(), expanded);

    FriendFuncItemCell requests;
    // The item is the same in both calls, with a last value of 0; the separate flag alone decides
    // the mark.
    requests.configure({{"好友请求", "kwm_friend_req.png", "处理好友请求", 0}, true});
    EXPECT_FALSE(requests.newsTips()->isHidden());
    requests.configure({{"好友请求", "kwm_friend_req.png", "处理好友请求", 0}, false});
    EXPECT_TRUE(requests.newsTips()->isHidden());
}

TEST_F(FriendsTest, ALoginChangeCollapsesAllAndALateReplyLandsUnderTheNewHeader)
{
    answer("sns/net_friends", listOf({member(20006, "夜猫子")}));
    auto page = openFriends();
    tapRow(page, 2);
    ASSERT_EQ(page->dataArray().size(), 5u);

    // The reply of a request sent before the rebuild finds the new header, closed.
    auto held = server().hold("sns/good_friends", standin::Reply::json(listOf({member(20002, "山风")})));
    // Selects without waiting: tapRow would wait for idle while the reply is held back.
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 1});
    // Makes sure the request has reached the server before the login change, so its reply really
    // belongs to the time before the rebuild.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("sns/good_friends").empty(); }));
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus);
    // Back to four rows, all groups closed: the net friends member loaded earlier is gone.
    EXPECT_EQ(shown(*page), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(page->countOf(FriendViewController::NetFriends), 0);
    held->release();
    ASSERT_TRUE(pumpUntil([&] { return page->dataArray().size() == 5; }));
    // The late member lands in row 2, under the good friends header in row 1, and stays hidden
    // because that header is closed.
    EXPECT_EQ(page->dataArray()[2].member.name, "山风");
    EXPECT_FALSE(page->dataArray()[2].showFlag);
    EXPECT_EQ(page->countOf(FriendViewController::GoodFriends), 1);

    server().clearRequests();
    // The late member moved the net friends header to row 3. The rebuild dropped that group's
    // members, so opening it asks the service again.
    tapRow(page, 3);
    EXPECT_EQ(server().requests("sns/net_friends").size(), 1u);
}

TEST_F(FriendsTest, TheFunctionRowPushesTheRequestsTitled)
{
    auto page = openFriends();
    tapRow(page, 0);
    auto requests = std::dynamic_pointer_cast<FriendReqsViewController>(navigation->topViewController());
    ASSERT_TRUE(requests);
    EXPECT_EQ(requests->title(), "好友请求");
}

// Opened by its route from anywhere (a notice, a link), the requests page has its title too, or the
// opener's.
TEST_F(FriendsTest, TheRequestsRouteTitlesItsPage)
{
    // Without a title parameter the page names itself; a given title takes its place.
    for (const auto& [parameters, title] : std::vector<std::pair<base::Json, std::string>>{
             {base::Json::object(), "好友请求"}, {{{"title", "新的朋友"}}, "新的朋友"}}) {
        auto requests = ScreenRouter::shared().make(routes::kFriendRequests, parameters);
        ASSERT_TRUE(requests);
        EXPECT_EQ(requests->title(), title);
    }
}

TEST_F(FriendsTest, TheProgressLineCreepsThenFillsQuicklyAndHides)
{
    auto bar = progressline::make(375);
    progressline::show(*bar);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->alpha(), 0.6);
    EXPECT_EQ(bar->trackTintColor, ui::Color::clear());
    // 100 steps in one second make a step every 0.01 s. The extra 0.005 s places the check between
    // two steps.
    advance(1.005);
    // 100 steps of 0.001.
    EXPECT_NEAR(bar->progress(), 0.1, 0.003);
    // After dismiss the bar runs far faster: near 0.5 after 0.055 s, and full and hidden by 0.115
    // s, where creeping took a whole second to reach 0.1.
    progressline::dismiss(*bar);
    advance(0.055);
    EXPECT_NEAR(bar->progress(), 0.5, 0.11);
    EXPECT_FALSE(bar->isHidden());
    advance(0.06);
    EXPECT_TRUE(bar->isHidden());
}

// Adds request records and alert handling to the friends tests. In these records flag 1 asks to be
// a net friend and flag 2 a friend, which picks the row's line and the alert's texts.
class FriendRequestsTest : public FriendsTest {
protected:
    // The number n shows up in both id and name, so request(2, 2) is "mf2" and a sent mf_id tells
    // which record was acted on. The time lies before now.
    static base::Json request(int n, int flag)
    {
        return {{"mf_id", "mf" + std::to_string(n)}, {"user_name", "请求" + std::to_string(n)},
            {"tx_id", 7003}, {"flag", flag}, {"time", TimeUtil::getCurrentTimestamp() - 60}};
    }

    std::shared_ptr<FriendReqsViewController> openRequests()
    {
        auto page = std::make_shared<FriendReqsViewController>();
        return push(page);
    }

    // Gives null when nothing is presented or when it is not an alert, so callers assert the
    // result before using it.
    std::shared_ptr<ui::AlertController> alertOver(const std::shared_ptr<ui::ViewController>& page)
    {
        return std::dynamic_pointer_cast<ui::AlertController>(presented(page));
    }

    // Returns nothing because ASSERT_TRUE needs a void function; a failed assertion leaves this
    // helper but not the calling test. The last settle lets an alert that the reply brought up
    // finish presenting.
    void answerAlert(const std::shared_ptr<ui::ViewController>& page, size_t action)
    {
        auto alert = alertOver(page);
        ASSERT_TRUE(alert);
        alert->tapAction(action);
        ui.settle();
        waitUntilIdle();
        ui.settle();
    }
};

// A request's line and time show whole in every language: Tibetan's taller letters take their height.
TEST_F(FriendRequestsTest, RowsShowWholeInEveryLanguage)
{
    // A standing answer, since the page is opened and loaded once for each language.
    answer("sns/get_mkf_reqs", listOf({request(0, 1), request(1, 2)}));
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        auto page = openRequests();
        for (long row = 0; row < 2; ++row) {
            auto cell = std::dynamic_pointer_cast<FriendReqCell>(page->cellForRowAtIndexPath(*page->tableView(), {0, row}));
            ASSERT_TRUE(cell);
            for (const auto& label : {cell->msgLabel(), cell->timeLabel()}) {
                const auto drawn = label->drawnText();
                ASSERT_TRUE(drawn);
                EXPECT_FALSE(drawn->cut) << drawn->text;
                EXPECT_LE(label->frame().maxY(), FriendReqCell::kHeight);
            }
        }
        navigation->popToRootViewController(false);
        ui.settle();
        waitUntilIdle();
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(FriendRequestsTest, PagesAskFromTheRowsHeldAndRowsTellTheStrength)
{
    std::vector<base::Json> first;
    for (int n = 0; n < 20; ++n)
        first.push_back(request(n, n == 0 ? 1 : 2));
    // Enqueued rather than set for good, so the first page and each later one get their own reply.
    server().enqueue("sns/get_mkf_reqs", standin::Reply::json(listOf(first)));
    auto page = openRequests();
    ASSERT_EQ(page->dataList().size(), 20u);
    auto sent = server().requests("sns/get_mkf_reqs");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("begin"), "0");
    EXPECT_EQ(sent[0].param("plen"), "20");
    EXPECT_EQ(sent[0].param("uid"), "20001");

    auto table = page->tableView();
    auto net = std::dynamic_pointer_cast<FriendReqCell>(page->cellForRowAtIndexPath(*table, {0, 0}));
    EXPECT_EQ(net->msgLabel()->text(), "请求加您为网友");
    EXPECT_EQ(net->nameLabel()->text(), "请求0");
    auto good = std::dynamic_pointer_cast<FriendReqCell>(page->cellForRowAtIndexPath(*table, {0, 1}));
    EXPECT_EQ(good->msgLabel()->text(), "请求加您为朋友");

    // Hostile pages keep the rows and leave the footer usable.
    for (const auto& hostile : {base::Json{{"ret", 0}}, base::Json{{"ret", "x"}, {"list", {1, "a", nullptr}}},
             base::Json::array()}) {
        server().enqueue("sns/get_mkf_reqs", standin::Reply::json(hostile));
        page->loader()->loadMore();
        waitUntilIdle();
        EXPECT_EQ(page->dataList().size(), 20u);
        // A footer left refreshing would stand in the way of the next load, which the last part of
        // the test needs.
        EXPECT_FALSE(page->loader()->footer()->isRefreshing());
    }
    server().clearRequests();
    server().enqueue("sns/get_mkf_reqs", standin::Reply::json(listOf({request(30, 2)})));
    page->loader()->loadMore();
    waitUntilIdle();
    // begin is the number of rows held, 20, and not a count of attempts: the three bad pages did
    // not move it. The one new record then makes 21.
    EXPECT_EQ(server().requests("sns/get_mkf_reqs").at(0).param("begin"), "20");
    EXPECT_EQ(page->dataList().size(), 21u);
    EXPECT_TRUE(page->progressView()->isClose);
}

TEST_F(FriendRequestsTest, TheAlertsTellTheStrengthAndTheAnswersSendTheirCheck)
{
    answer("sns/get_mkf_reqs", listOf({request(1, 1), request(2, 2)}));
    auto page = openRequests();
    struct Case {
        long row;
        const char* title;
        const char* message;
        size_t action;
        const char* check; // "" sends nothing
    };
    // The action index picks the answer: 1 accepts and sends check 1, 2 ignores and sends check 2,
    // 0 closes the alert. The closing round comes last, as the reply enqueued for it is not used
    // up.
    for (const Case& c : {Case{0, "加为网友", "加为网友后,可以收听对方社区动态", 1, "1"},
             Case{1, "加为朋友", "加为朋友后,可以查看Ta的真实名片信息", 2, "2"},
             Case{1, "加为朋友", "加为朋友后,可以查看Ta的真实名片信息", 0, ""}}) {
        SCOPED_TRACE(c.check);
        // Set again in each round, because a handled answer clears the count to 0.
        HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"freq_cnt", 4}});
        server().clearRequests();
        server().enqueue("sns/rsp_mkf_req", standin::Reply::json({{"ret", 1}}));
        tapRow(page, c.row);
        auto alert = alertOver(page);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        ASSERT_EQ(alert->actions().size(), 3u);
        EXPECT_EQ(alert->actions()[1]->title, "接受请求");
        EXPECT_EQ(alert->actions()[2]->title, "忽略请求");
        answerAlert(page, c.action);
        const auto sent = server().requests("sns/rsp_mkf_req");
        if (!*c.check) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(HNPMsgCacher::getAllFrientRequest(), 4);
            // A closed alert sends nothing and keeps the count, so there is no result alert to
            // check or dismiss.
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param("check"), c.check);
        EXPECT_EQ(sent[0].param("mf_id"), c.row == 0 ? "mf1" : "mf2");
        EXPECT_EQ(sent[0].param("uid"), "20001");
        // Any handled answer starts the list over and clears the stored count.
        EXPECT_EQ(HNPMsgCacher::getAllFrientRequest(), 0);
        EXPECT_EQ(server().requests("sns/get_mkf_reqs").at(0).param("begin"), "0");
        auto done = alertOver(page);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->title(), "处理好友请求成功");
        // Dismisses the result alert, so the next round's alertOver finds the alert of its own
        // row.
        done->tapAction(0);
        ui.settle();
    }
}

TEST_F(FriendRequestsTest, ARefusalTellsItsReasonAndANoCardAnswerOffersTheCard)
{
    answer("sns/get_mkf_reqs", listOf({request(1, 2)}));
    auto page = openRequests();
    HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"freq_cnt", 3}});

    server().enqueue("sns/rsp_mkf_req", standin::Reply::json({{"ret", 0}, {"msg", "请求已过期"}}));
    tapRow(page, 0);
    answerAlert(page, 1);
    auto failed = alertOver(page);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->title(), "处理好友请求失败");
    EXPECT_EQ(failed->message(), "原因:请求已过期");
    // A refusal counts as handled too, so the stored count is cleared just as after a success.
    EXPECT_EQ(HNPMsgCacher::getAllFrientRequest(), 0);
    failed->tapAction(0);
    ui.settle();

    // Restores the count the refusal cleared, so that the check for 3 below can tell whether this
    // answer touched it.
    HNPMsgCacher::updateMsgWithDic({{"ret", 1}, {"freq_cnt", 3}});
    server().clearRequests();
    server().enqueue("sns/rsp_mkf_req", standin::Reply::json({{"ret", 0}, {"not_have_card", 1}}));
    tapRow(page, 0);
    answerAlert(page, 1);
    auto noCard = alertOver(page);
    ASSERT_TRUE(noCard);
    EXPECT_EQ(noCard->title(), "无法加他/她为朋友");
    EXPECT_EQ(noCard->message(), "您需要设置个人名片信息,再尝试加对方为朋友");
    // Only the alert: the list and the count stay.
    EXPECT_TRUE(server().requests("sns/get_mkf_reqs").empty());
    EXPECT_EQ(HNPMsgCacher::getAllFrientRequest(), 3);
    EXPECT_EQ(page->dataList().size(), 1u);
    // Action 1 of this alert leads to the card page, where the missing card can be filled in.
    answerAlert(page, 1);
    auto card = std::dynamic_pointer_cast<MyCardViewController>(navigation->topViewController());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title(), "个人名片");
}

TEST_F(FriendRequestsTest, TheAnswerActsOnTheRecordTappedAfterTheListChanged)
{
    server().enqueue("sns/get_mkf_reqs", standin::Reply::json(listOf({request(1, 2), request(2, 2)})));
    auto page = openRequests();
    // Row 1 is mf2. The refresh below leaves one row, mf9, so looking the record up by row again
    // would find nothing there; the alert has to keep the record it was opened for.
    tapRow(page, 1);
    // A refresh replaces the rows while the alert is up.
    server().enqueue("sns/get_mkf_reqs", standin::Reply::json(listOf({request(9, 1)})));
    page->loader()->refresh();
    waitUntilIdle();
    ASSERT_EQ(page->dataList().size(), 1u);
    server().enqueue("sns/rsp_mkf_req", standin::Reply::json({{"ret", 1}}));
    answerAlert(page, 1);
    const auto sent = server().requests("sns/rsp_mkf_req");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("mf_id"), "mf2");
}

} // namespace friends_tab
