#include "channels/home/HNPCircleViewController.h"

#include "ChannelHomeFixture.h"
#include "OrderTitleCheck.h"

#include "channels/home/PindaoHomeTopCell.h"
#include "channels/home/PindaoIndexViewController.h"
#include "channels/waterfall/KRWaterfallVC.h"
#include "core/app/ChannelKind.h"
#include "core/net/KRVUrlCacher.h"
#include "me/public/PVHistory.h"

#include "kits/RefreshControl.h"
#include "net/HttpClient.h"
#include "ui/AlertView.h"

namespace channel_home {

namespace {

class CircleHomeTest : public ChannelHomeTest {
protected:
    // Several tests read the caches under the literal id "7" after calling this without an
    // argument, so the default and those keys have to change together.
    std::shared_ptr<HNPCircleViewController> openCircle(const std::string& kindId = "7")
    {
        return open<HNPCircleViewController>(HNPCircleViewController::kRoute, kNewReplies, kindId);
    }

    // Keeps row order, so comparing the result checks count, order and identity at once. Each
    // pointer is dereferenced, so the vector must hold no null post.
    static std::vector<std::string> ids(const std::vector<std::shared_ptr<Post>>& posts)
    {
        std::vector<std::string> out;
        for (const auto& post : posts)
            out.push_back(post->postId);
        return out;
    }
};

// Links, tabs and tours open the channel homes by name: what they say reaches the screen as the
// route's values, a numeric channel id as text.
TEST_F(CircleHomeTest, TheHomesReadTheirOpenersValuesByName)
{
    struct Case {
        const char* route;
        base::Json parameters;
        std::string kindId;
        bool leftMsgBtn;
        bool buyMoney;
        bool buyGift;
    };
    // A flag missing from the parameters must read as false, which is why the rows name only the
    // flags they set. The picture rows leave both buy columns false because those are not checked
    // for that screen.
    const Case cases[] = {
        {routes::kCircleHome, {{"kind_id", 7}}, "7", false, false, false},
        {routes::kCircleHome, {{"kind_id", "8"}, {"show_left_msg_btn", true}, {"buy_money_post", true}}, "8",
            true, true, false},
        {routes::kCircleHome, {{"kind_id", "9"}, {"buy_gift_post", true}}, "9", false, false, true},
        {routes::kChannelPage, {{"kind_id", 219}, {"show_left_msg_btn", true}}, "219", true, false, false},
        {routes::kPictureHome, {{"kind_id", 3301}, {"show_left_msg_btn", true}}, "3301", true, false, false},
        {routes::kPictureHome, {{"kind_id", "3302"}}, "3302", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + c.parameters.dump());
        auto screen = ScreenRouter::shared().make(c.route, c.parameters);
        // The picture home is checked through its own type and accessor. The pass ends here
        // because the assertion further down expects a ChannelHomeViewController and would stop
        // the whole test.
        if (auto picture = std::dynamic_pointer_cast<KRWaterfallVC>(screen)) {
            EXPECT_EQ(picture->pindaoId(), c.kindId);
            EXPECT_EQ(picture->isShowLeftMsgBtn(), c.leftMsgBtn);
            continue;
        }
        auto home = std::dynamic_pointer_cast<ChannelHomeViewController>(screen);
        ASSERT_TRUE(home);
        EXPECT_EQ(home->kind_id(), c.kindId);
        EXPECT_EQ(home->isShowLeftMsgBtn(), c.leftMsgBtn);
        EXPECT_EQ(home->isBuyMoneyPostChannel(), c.buyMoney);
        EXPECT_EQ(home->isBuyGiftPostChannel(), c.buyGift);
        // The std::string on the right makes this a comparison of text; two plain char pointers
        // would compare addresses. The circle route must hide the bottom bar and the channel page
        // must not.
        EXPECT_EQ(home->hidesBottomBarWhenPushed, c.route == std::string(routes::kCircleHome));
    }
}

TEST_F(CircleHomeTest, LoadsRecordPermissionPinnedAndTheStartingOrder)
{
    auto screen = openCircle();
    ASSERT_TRUE(screen);
    // The first recorded request is the one for the opening page: it begins at row 0 and asks for
    // 15 posts, matching the 15 rows expected in section 2.
    const auto sent = server().requests(kNewReplies).front();
    EXPECT_EQ(sent.param("id"), "7");
    EXPECT_EQ(sent.param("begin"), "0");
    EXPECT_EQ(sent.param("plen"), "15");
    EXPECT_EQ(server().requests(kPinned).front().param("kind_id"), "7");
    EXPECT_EQ(server().requests(kRecord).front().param("id"), "7");
    // The starting order is newest replies, so opening the screen must not ask the newest-topics
    // route at all.
    EXPECT_TRUE(server().requests(kNewTopics).empty());

    auto table = screen->tableView();
    // Section 0 is the fans row, section 1 the pinned posts and section 2 the list in the chosen
    // order. Row indexes throughout these tests depend on that layout.
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(table->numberOfRowsInSection(2), 15);
    EXPECT_EQ(screen->lists().nePostListStr(), localized("最新回复"));
    // The record is cached under the opener's key and names a browse-history entry.
    EXPECT_TRUE(cachedChannelRecord("7"));
    const base::Json history = PVHistory::getPVHistors();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(base::stringValue(history[0], "title"), "露营装备");
    // The list's first page of the starting order is kept.
    EXPECT_TRUE(KRVUrlCacher().queryByUrlStr(channelhome::postListCacheKey("7")));
}

// The order title shows whole in every language, the arrow after its words, also after a pick.
TEST_F(CircleHomeTest, TheOrderTitleShowsWholeWithTheArrowAfterIt)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        auto screen = openCircle();
        ASSERT_TRUE(screen);
        ui.settle();
        // Checked once before a pick and again after it, since the pick gives the button different
        // words and the arrow has to follow their new width.
        order_title::expectTheTitleFits(*screen->orderMenu().themBtn(), *screen->orderMenu().iv());

        screen->orderMenu().clickedThemeTitleBtn();
        ui.settle();
        auto orders = screen->orderMenu().themeTitleManagerView();
        ASSERT_TRUE(orders);
        server().enqueue(kNewTopics, standin::Reply::json(page(50, 4)));
        // The pick is delivered by calling the menu's handler directly, so the order view is still
        // up afterwards and is removed by hand on the next line.
        screen->orderMenu().postManagerView(*orders, localized("最新话题"));
        orders->removeSelf();
        waitFor(kNewTopics, 1);
        advance(1.0);
        ui.settle();
        EXPECT_EQ(screen->orderMenu().themBtn()->currentTitle(), localized("最新话题"));
        order_title::expectTheTitleFits(*screen->orderMenu().themBtn(), *screen->orderMenu().iv());
        // Each language opens its own screen and waits for one newest-topics request. Without this
        // reset the second pass would find the first pass's request and stop waiting too early.
        server().clearRequests();
    }
    // The language is set through a static call and not on the screen. The last pass leaves it at
    // "bo-CN", so it is put back for the tests that follow.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(CircleHomeTest, WithoutARecordTheTableHasNoSectionsAndMakesNoHistory)
{
    answer(kRecord, {{"ret", 0}, {"msg", "无此频道"}});
    answer(kUserPm, {{"ret", 0}});
    auto screen = openCircle();
    ASSERT_TRUE(screen);
    // Without a record even the fans row is absent: the count is zero sections, not three empty
    // ones.
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
    EXPECT_TRUE(PVHistory::getPVHistors().empty());

    // A record without "kind" shows but writes no entry.
    base::Json nameless = record();
    nameless.erase("kind");
    // Handing the record straight to the screen skips the request, so the missing field is the
    // only thing that differs from a normal load.
    screen->showData(nameless);
    EXPECT_TRUE(PVHistory::getPVHistors().empty());
}

TEST_F(CircleHomeTest, ARecordAnsweredAfterTheListsShowsTheirRows)
{
    // Both record requests (the load's and the appearance's) answer after everything else.
    auto late = std::make_shared<standin::Hold>();
    // One queued reply serves one request, so two are needed. They share a single hold, and one
    // release therefore lets both go.
    for (int i = 0; i < 2; ++i) {
        auto reply = standin::Reply::json(record());
        reply.hold = late;
        server().enqueue(kRecord, reply);
    }
    auto screen = std::dynamic_pointer_cast<HNPCircleViewController>(
        ScreenRouter::shared().open(HNPCircleViewController::kRoute, {{"kind_id", "7"}}, navigation).screen);
    ASSERT_TRUE(screen);
    // Waits for an exact state: both record requests are out, they are the only two still active,
    // and the pinned posts and the list have already arrived. A looser condition could let the
    // check below pass just because the lists were still empty.
    ASSERT_TRUE(pumpUntil([&] {
        return server().requests(kRecord).size() == 2 && server().requests(kPinned).size() == 2
            && net::HttpClient::shared().activeCount() == 2 && screen->lists().postList().size() == 2
            && screen->lists().nePostList().size() == 15;
    }));
    ui.settle();
    auto table = screen->tableView();
    // The posts are held by now, 2 pinned and 15 listed, yet the table shows no section until the
    // record arrives.
    EXPECT_EQ(table->numberOfSections(), 0);

    late->release();
    settle();
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(table->numberOfRowsInSection(2), 15);
}

TEST_F(CircleHomeTest, EditButtonFollowsThePermissionOfTheMemberSignedIn)
{
    struct Case {
        const char* name;
        base::Json reply;
        const char* channel;
        bool shows;
    };
    // A pm of "0" or "1" shows the button here, "-1" hides it, and "2" depends on the channels
    // listed with it: with 12 listed, channel 12 shows it and channel 13 does not. The last row
    // carries pm "0" but ret 0, so a refused reply grants nothing.
    const Case cases[] = {
        {"pm 0", pm("0"), "13", true},
        {"pm -1", pm("-1"), "13", false},
        {"pm 2 in its channel", pm("2", base::Json::array({{{"kind_id", 12}}})), "12", true},
        {"pm 2 elsewhere", pm("2", base::Json::array({{{"kind_id", 12}}})), "13", false},
        {"pm 1 everywhere", pm("1", base::Json::array({{{"kind_id", 0}}})), "13", true},
        {"refused", {{"ret", 0}, {"pm", "0"}}, "13", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's screen leaves and its requests finish before the permission reply
        // changes, so that it cannot pick up the reply meant for the next case.
        navigation->popToRootViewController(false);
        settle();
        answer(kUserPm, c.reply);
        auto screen = openCircle(c.channel);
        ASSERT_TRUE(screen);
        EXPECT_EQ(!screen->headerView()->editBtn()->isHidden(), c.shows);
        // The circle's new-post button is there whatever the permission.
        EXPECT_EQ(screen->navigationItem().rightBarButtonItems().size(), 1u);
    }
}

TEST_F(CircleHomeTest, MenuOffersManagerItemsByRowAndNothingOnTheFansRow)
{
    auto screen = openCircle();
    ASSERT_TRUE(screen);
    EXPECT_EQ(pressRow(*screen, 2, 0), (std::vector<std::string>{"置顶", "删除", "查看", "收藏", "举报"}));
    // Centred on the screen, then 100 wider.
    auto menu = screen->longPressMenu().postMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->viewFrame.width(), 250);
    // The left edge stays where centring a 150 wide menu puts it, at 112.5, and only the right
    // edge moves. At 250 wide the menu ends at 362.5, still inside the 375 wide screen.
    EXPECT_EQ(menu->viewFrame.minX(), (375 - 150) / 2.0);
    menu->removeSelf();
    ui.settle();

    EXPECT_EQ(
        pressRow(*screen, 1, 1), (std::vector<std::string>{"取消置顶", "删除", "查看", "收藏", "举报"}));
    screen->longPressMenu().postMenu()->removeSelf();
    ui.settle();
    // The fans row gives no menu, but the press itself is still recorded, as the section check
    // below shows.
    EXPECT_TRUE(pressRow(*screen, 0, 0).empty());
    ASSERT_TRUE(screen->lastLongPress());
    EXPECT_EQ(screen->lastLongPress()->section, 0);
}

TEST_F(CircleHomeTest, AnotherMembersPermissionShowsNoManagerItems)
{
    auto screen = openCircle();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->headerView()->editBtn()->isHidden());

    // Another member signs in: the held record is not theirs, so the press asks again.
    signIn("30003");
    answer(kUserPm, pm("-1"));
    // Counted after the first member's requests are done, so the later comparison sees only what
    // the second member's appearance and press cause.
    const size_t asked = server().requests(kUserPm).size();
    screen->viewWillAppear(false);
    // No wait comes between the appearance and this check: the button has to hide at once, before
    // any reply for the new member.
    EXPECT_TRUE(screen->headerView()->editBtn()->isHidden());
    EXPECT_EQ(pressRow(*screen, 2, 0), (std::vector<std::string>{"查看", "收藏", "举报"}));
    // Exactly one more request is allowed for the appearance and the press together.
    EXPECT_EQ(server().requests(kUserPm).size(), asked + 1);
    EXPECT_EQ(server().requests(kUserPm).back().param("uid"), "30003");
}

TEST_F(CircleHomeTest, PinAndUnpinChangeOnlyOnSuccess)
{
    // Shortens the time-out to one second; the timed-out case below moves the clock 1.1 seconds to
    // pass it.
    NetRequest::setTimeoutForTesting(1);
    struct Case {
        const char* name;
        const char* key; // the menu item
        long section;
        int flag; // of the pressed post
        long pinnedHeld;
        std::optional<base::Json> reply; // none: the request times out
        int flagAfter;
        bool refetchesPinned;
        long pinnedAfter;
        const char* toast;
    };
    // Pinning sets the lowest bit of the flag and unpinning clears it, leaving the rest: 4 becomes
    // 5, 5 becomes 4, and 1 becomes 0. A refusal or a time-out leaves the flag alone. Unpinning
    // the only pinned post empties the section without asking again, whereas the other successes
    // fetch the pinned posts anew.
    const Case cases[] = {
        {"pin", "置顶", 2, 4, 2, base::Json{{"ret", 1}}, 5, true, 2, "置顶成功"},
        {"pin refused", "置顶", 2, 4, 2, base::Json{{"ret", 0}, {"msg", "无权限"}}, 4, false, 2, "无权限"},
        {"pin timed out", "置顶", 2, 0, 2, std::nullopt, 0, false, 2, "请检查网络连接"},
        {"unpin a list post", "取消置顶", 2, 5, 2, base::Json{{"ret", 1}}, 4, true, 2, "取消置顶成功"},
        {"unpin the only pinned", "取消置顶", 1, 1, 1, base::Json{{"ret", 1}}, 0, false, 0, "取消置顶成功"},
        {"unpin refused", "取消置顶", 1, 1, 1, base::Json{{"ret", 0}, {"msg", "失败了"}}, 1, false, 1,
            "失败了"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::Json list = page(0, 3);
        list["list"][0] = post(0, c.flag);
        base::Json pinned = page(100, c.pinnedHeld);
        pinned["list"][0] = post(100, c.flag);
        answer(kNewReplies, list);
        answer(kPinned, pinned);
        auto screen = openCircle();
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->lists().postList().size(), static_cast<size_t>(c.pinnedHeld));
        // This copies the shared pointer, so the post can still be read after its row has gone, as
        // happens when the only pinned post is unpinned.
        const auto pressed = c.section == 1 ? screen->lists().postList()[0] : screen->lists().nePostList()[0];

        const size_t pinnedAsked = server().requests(kPinned).size();
        const std::string action = std::string(c.key) == "置顶" ? kSetTop : kClearTop;
        if (c.reply) {
            server().enqueue(action, standin::Reply::json(*c.reply));
        } else {
            auto late = standin::Reply::json({{"ret", 1}});
            // Nothing releases this hold, so the success it carries never arrives and the time-out
            // alone ends the request.
            late.hold = std::make_shared<standin::Hold>();
            server().enqueue(action, late);
        }
        pressRow(*screen, c.section, 0);
        choose(*screen, c.key);
        EXPECT_TRUE(pumpUntil([&] { return server().requests(action).size() == 1; }));
        if (!c.reply)
            advance(1.1);
        settle();

        const auto sent = server().requests(action).front();
        EXPECT_EQ(sent.param("post_id"), pressed->postId);
        EXPECT_EQ(sent.param("uid"), "20001");
        EXPECT_EQ(sent.param("flag"), "1");
        EXPECT_EQ(pressed->flag, c.flagAfter);
        // Only growth is checked, not an exact number, so the test does not depend on how many
        // times the pinned posts are fetched.
        EXPECT_EQ(server().requests(kPinned).size() > pinnedAsked, c.refetchesPinned);
        EXPECT_EQ(static_cast<long>(screen->lists().postList().size()), c.pinnedAfter);
        EXPECT_TRUE(toastShows(c.toast));

        navigation->popToRootViewController(false);
        settle();
        advance(2);
        // The next case waits for exactly one action request and reads the first one, so the
        // requests of this case must not remain.
        server().clearRequests();
    }
}

TEST_F(CircleHomeTest, DeleteRemovesTheHeldPostOnlyOnSuccess)
{
    auto screen = openCircle();
    ASSERT_TRUE(screen);

    // Cancelled: nothing is sent.
    pressRow(*screen, 2, 3);
    choose(*screen, "删除");
    ASSERT_TRUE(screen->longPressMenu().deleteAlert());
    EXPECT_EQ(screen->longPressMenu().deleteAlert()->title(), "提示");
    EXPECT_EQ(screen->longPressMenu().deleteAlert()->message(), "确定要删除该记录?");
    ASSERT_TRUE(ui.tap("取消"));
    settle();
    EXPECT_TRUE(server().requests(kDelete).empty());

    // Refused: the post stays and the reason is the alert's title.
    server().enqueue(kDelete, standin::Reply::json({{"ret", 0}, {"msg", "不能删除"}}));
    pressRow(*screen, 2, 3);
    choose(*screen, "删除");
    ASSERT_TRUE(ui.tap("确定"));
    waitFor(kDelete, 1);
    EXPECT_EQ(screen->lists().nePostList().size(), 15u);
    // The alert adds a colon to the server's reason, so the expected title is not quite the
    // message sent above.
    EXPECT_EQ(alertsOnScreen(), (std::vector<std::string>{"不能删除:"}));
    ASSERT_TRUE(ui.tap("确定"));
    settle();

    // A press on another row while the request runs changes nothing: the held post goes.
    auto deletion = server().hold(kDelete, standin::Reply::json({{"ret", 1}}));
    pressRow(*screen, 2, 3);
    choose(*screen, "删除");
    ASSERT_TRUE(ui.tap("确定"));
    // Two requests are expected because the refused deletion was recorded first; the cancelled one
    // sent none.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kDelete).size() == 2; }));
    // Pressed by hand: pressRow waits for the held request.
    auto table = screen->tableView();
    // Row 7 is scrolled into view first, since a table gives a cell only for a row it is showing.
    table->scrollToRow({2, 7}, ui::TableViewScrollPosition::None, false);
    ui.settle();
    ASSERT_TRUE(ui.longPress(table->cellForRowAtIndexPath({2, 7}), 1.1));
    ui.settle();
    ASSERT_TRUE(screen->longPressMenu().postMenu());
    screen->longPressMenu().postMenu()->removeSelf();
    deletion->release();
    settle();
    const auto sent = server().requests(kDelete).back();
    EXPECT_EQ(sent.param("post_id"), "3");
    // A deletion carries 903 as uid, unlike pinning, which sends the signed-in member's 20001.
    EXPECT_EQ(sent.param("uid"), "903");
    ASSERT_EQ(screen->lists().nePostList().size(), 14u);
    // With post 3 gone the later posts move up by one: index 3 now holds 4 and index 6 holds 7.
    // Post 7, pressed while the request ran, is therefore still there.
    EXPECT_EQ(ids(screen->lists().nePostList())[3], "4");
    EXPECT_EQ(ids(screen->lists().nePostList())[6], "7");
}

// A refresh may move rows while a post's menu is open: the choice acts on the pressed post wherever
// its row went, and on none when it is gone.
TEST_F(CircleHomeTest, AMenuChoiceActsOnThePressedPostAfterARefresh)
{
    // Works on its own copy of the reply. Erasing invalidates the iterator, so the loop must stop
    // right after it; an id that is not found leaves the list as it was.
    auto without = [](base::Json reply, const std::string& id) {
        base::Json& list = reply["list"];
        for (auto it = list.begin(); it != list.end(); ++it)
            if (base::stringValue(*it, "post_id") == id) {
                list.erase(it);
                break;
            }
        return reply;
    };
    // A post added at the top shifts every row down by one: row 3 held post 3 when pressed and
    // holds post 2 after the refresh. A choice that remembered the row instead of the post would
    // act on 2.
    auto withFirst = [](base::Json reply, long id) {
        reply["list"].insert(reply["list"].begin(), post(id));
        return reply;
    };
    struct Case {
        const char* name;
        long section;
        long row;
        const char* key;
        base::Json refreshed; // the pinned posts or the list, as the refresh brings them
        const char* action;
        const char* sentId; // "" when nothing may be sent
    };
    const Case cases[] = {
        {"pin a listed post, one added above", 2, 3, "置顶", withFirst(page(0, 15), 99), kSetTop, "3"},
        {"delete a listed post, one added above", 2, 3, "删除", withFirst(page(0, 15), 99), kDelete, "3"},
        {"pin a listed post that is gone", 2, 3, "置顶", without(page(0, 15), "3"), kSetTop, ""},
        {"delete a listed post that is gone", 2, 3, "删除", without(page(0, 15), "3"), kDelete, ""},
        {"unpin a pinned post, one added above", 1, 1, "取消置顶", withFirst(page(100, 2), 105), kClearTop,
            "101"},
        {"unpin a pinned post that is gone", 1, 1, "取消置顶", page(100, 1), kClearTop, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openCircle();
        ASSERT_TRUE(screen);
        ASSERT_FALSE(pressRow(*screen, c.section, c.row).empty());
        const bool pinned = c.section == 1;

        // The spelled-out return type makes this give a reference to the screen's own vector. Each
        // call reads the rows as they are at that moment, before or after the refresh.
        const auto& rows = [&]() -> const std::vector<std::shared_ptr<Post>>& {
            return pinned ? screen->lists().postList() : screen->lists().nePostList();
        };
        const std::vector<std::string> before = ids(rows());
        if (pinned) {
            server().enqueue(kPinned, standin::Reply::json(c.refreshed));
            screen->lists().requestPostList();
        } else {
            server().enqueue(kNewReplies, standin::Reply::json(c.refreshed));
            screen->lists().loader()->refresh();
        }
        // Every refreshed reply must differ from the opening rows, or this wait would never be
        // satisfied.
        ASSERT_TRUE(pumpUntil([&] { return ids(rows()) != before; }));
        settle();

        server().enqueue(c.action, standin::Reply::json({{"ret", 1}}));
        choose(*screen, c.key);
        if (std::string(c.key) == "删除" && *c.sentId) {
            ASSERT_TRUE(screen->longPressMenu().deleteAlert());
            ASSERT_TRUE(ui.tap("确定"));
        }
        settle();
        // For a post that has gone, choosing delete must not even bring up the confirmation.
        EXPECT_FALSE(screen->longPressMenu().deleteAlert() && !*c.sentId) << "no confirmation for a post that is gone";
        if (*c.sentId) {
            ASSERT_TRUE(pumpUntil([&] { return server().requests(c.action).size() == 1; }));
            EXPECT_EQ(server().requests(c.action).front().param("post_id"), c.sentId);
        } else {
            // A request that must not happen gives nothing to wait for, so the network has to fall
            // idle before its absence means anything.
            waitUntilIdle();
            EXPECT_TRUE(server().requests(c.action).empty());
        }

        navigation->popToRootViewController(false);
        settle();
        advance(2);
        server().clearRequests();
    }
}

TEST_F(CircleHomeTest, PagingAsksFromTheRowsHeldAndAFailedPullDownStartsOver)
{
    auto screen = openCircle();
    ASSERT_TRUE(screen);
    server().enqueue(kNewReplies, standin::Reply::json(page(15, 15)));
    screen->lists().loader()->loadMore();
    waitFor(kNewReplies, 2);
    // The next page begins at the number of rows held: 15 are shown, so it asks from 15 and ends
    // with 30.
    EXPECT_EQ(server().requests(kNewReplies)[1].param("begin"), "15");
    EXPECT_EQ(screen->lists().nePostList().size(), 30u);

    // An order pick asks for its first page, replaces the rows and scrolls to the top.
    screen->tableView()->setContentOffset({0, 800});
    screen->orderMenu().clickedThemeTitleBtn();
    ui.settle();
    auto orders = screen->orderMenu().themeTitleManagerView();
    ASSERT_TRUE(orders);
    server().enqueue(kHotTopics, standin::Reply::json(page(50, 4)));
    screen->orderMenu().postManagerView(*orders, localized("热门话题"));
    orders->removeSelf();
    // The title button stays disabled while the picked order loads and is enabled again once its
    // page is in, which prevents a second pick in between.
    EXPECT_FALSE(screen->orderMenu().themBtn()->isEnabled());
    waitFor(kHotTopics, 1);
    advance(1.0);
    ui.settle();
    EXPECT_EQ(server().requests(kHotTopics)[0].param("begin"), "0");
    EXPECT_EQ(ids(screen->lists().nePostList()), (std::vector<std::string>{"50", "51", "52", "53"}));
    EXPECT_EQ(screen->lists().nePostListStr(), localized("热门话题"));
    EXPECT_EQ(screen->orderMenu().themBtn()->titleForState(ui::StateNormal), localized("热门话题"));
    EXPECT_TRUE(screen->orderMenu().themBtn()->isEnabled());
    EXPECT_LE(screen->tableView()->contentOffset().y, screen->tableView()->minimumContentOffset().y + 1);

    // A pull-down that fails keeps the rows and says so; the next pull-up starts over.
    server().enqueue(kHotTopics, standin::Reply::json({{"ret", 0}}));
    screen->lists().loader()->refresh();
    waitFor(kHotTopics, 2);
    EXPECT_EQ(screen->lists().nePostList().size(), 4u);
    EXPECT_TRUE(toastShows("加载失败"));
    server().enqueue(kHotTopics, standin::Reply::json(page(60, 2)));
    screen->lists().loader()->loadMore();
    waitFor(kHotTopics, 3);
    // Four rows are still held, but after the failed pull-down the pull-up asks from 0, not from
    // 4, and its two posts replace the rows instead of following them.
    EXPECT_EQ(server().requests(kHotTopics)[2].param("begin"), "0");
    EXPECT_EQ(ids(screen->lists().nePostList()), (std::vector<std::string>{"60", "61"}));
}

TEST_F(CircleHomeTest, ListCacheHoldsTheStartingOrderOnlyAndShowsFirstWithoutTags)
{
    const std::string key = channelhome::postListCacheKey("7");
    // An empty first page writes nothing.
    answer(kNewReplies, {{"ret", 1}, {"list", base::Json::array()}});
    auto screen = openCircle();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(KRVUrlCacher().queryByUrlStr(key));
    // Another order's first page writes nothing either.
    screen->orderMenu().clickedThemeTitleBtn();
    ui.settle();
    auto orders = screen->orderMenu().themeTitleManagerView();
    ASSERT_TRUE(orders);
    screen->orderMenu().postManagerView(*orders, localized("最新话题"));
    orders->removeSelf();
    waitFor(kNewTopics, 1);
    // The other order did bring 15 posts, so the empty cache below is due to the order and not to
    // a lack of rows.
    EXPECT_EQ(screen->lists().nePostList().size(), 15u);
    EXPECT_FALSE(KRVUrlCacher().queryByUrlStr(key));
    navigation->popToRootViewController(false);
    settle();

    // A stored first page shows, without tags, before the network's (held back here) arrives.
    KRVUrlCacher().insertUrlStr(key, page(200, 3));
    // The record has to be stored as well: without one the table has no sections, and the stored
    // posts would have no place to show.
    KRVUrlCacher().insertUrlStr(channelRecordKey("7"), record());
    auto late = server().hold(kNewReplies, standin::Reply::json(page(0, 15)));
    auto again = std::dynamic_pointer_cast<HNPCircleViewController>(
        ScreenRouter::shared().open(HNPCircleViewController::kRoute, {{"kind_id", "7"}}, navigation).screen);
    ASSERT_TRUE(again);
    ui.settle();
    ASSERT_EQ(again->tableView()->numberOfRowsInSection(2), 3);
    EXPECT_EQ(ids(again->lists().nePostList()), (std::vector<std::string>{"200", "201", "202"}));
    for (const auto& tags : again->lists().opproveArray())
        EXPECT_TRUE(tags.empty());
    late->release();
    // The held page replaces the three stored posts, and only then do the rows carry tags, one for
    // the first post.
    EXPECT_TRUE(pumpUntil([&] { return again->lists().nePostList().size() == 15; }));
    ASSERT_FALSE(again->lists().opproveArray().empty());
    EXPECT_EQ(again->lists().opproveArray()[0].size(), 1u);
}

TEST_F(CircleHomeTest, PinnedRowsShowAtMostFourAndHideAnEmptyTitle)
{
    base::Json pinned = page(100, 5);
    pinned["list"][2] = post(102, 1, "");
    pinned["list"][2]["subject"] = "";
    answer(kPinned, pinned);
    auto screen = openCircle();
    ASSERT_TRUE(screen);
    auto table = screen->tableView();
    // Five pinned posts are held but the table stops at four. The separating line is hidden on row
    // 3, the last one shown, and the post without a title still takes up its row 2 with a hidden
    // cell.
    ASSERT_EQ(table->numberOfRowsInSection(1), 4);
    for (long row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        auto cell = std::dynamic_pointer_cast<PindaoHomeTopCell>(table->cellForRowAtIndexPath({1, row}));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->isCircle());
        EXPECT_EQ(cell->lineImgView()->isHidden(), row == 3);
        EXPECT_EQ(cell->isHidden(), row == 2);
    }
}

TEST_F(CircleHomeTest, PostPageReportsReachTheListThatOpenedThePost)
{
    auto screen = openCircle();
    ASSERT_TRUE(screen);
    // These counts differ from the ones the posts start with, so a changed post can be told from
    // an untouched one.
    Post counts;
    counts.readNum = 50;
    counts.zan = 60;
    counts.replyNum = 70;

    // From a list row.
    screen->didSelectRowAtIndexPath(*screen->tableView(), {2, 1});
    settle();
    // Stands for the post page reporting back. The same index exists in both lists, so only the
    // row that was opened decides which one changes: here the list's post gets 60 and the pinned
    // one keeps 1.
    screen->lists().postViewController(*screen, 1, counts);
    EXPECT_EQ(screen->lists().nePostList()[1]->zan, 60);
    EXPECT_EQ(screen->lists().postList()[1]->zan, 1);
    navigation->popToViewController(screen, false);
    settle();

    // From a pinned row: its counters change, and its deletion drops it and asks for the pinned
    // posts again; the list is never touched by the pinned row's index.
    screen->didSelectRowAtIndexPath(*screen->tableView(), {1, 1});
    settle();
    EXPECT_TRUE(screen->lists().postList()[1]->isLocked);
    screen->lists().postViewController(*screen, 1, counts);
    EXPECT_EQ(screen->lists().postList()[1]->replyNum, 70);
    EXPECT_EQ(screen->lists().nePostList()[1]->replyNum, 70);
    const size_t asked = server().requests(kPinned).size();
    answer(kPinned, page(100, 1));
    screen->lists().postViewControllerDeleteWithIndex(*screen, 0);
    EXPECT_EQ(screen->lists().nePostList().size(), 15u);
    // Checked before waiting for the new request: the post is dropped at once, and the fetch
    // follows.
    EXPECT_EQ(screen->lists().postList().size(), 1u);
    waitFor(kPinned, asked + 1);
}

TEST_F(CircleHomeTest, HostileRepliesKeepContentAndCaches)
{
    auto screen = openCircle();
    ASSERT_TRUE(screen);
    // Both caches are copied before the first bad reply, and each pass must find them unchanged.
    const auto cachedRecord = cachedChannelRecord("7");
    const auto cachedList = KRVUrlCacher().queryByUrlStr(channelhome::postListCacheKey("7"));
    const std::vector<base::Json> replies = {
        nullptr,
        base::Json::array({1, 2}),
        "ret",
        {{"ret", "x"}},
        {{"ret", 1}, {"list", "none"}},
        {{"ret", 1}, {"list", base::Json::array({1, "x", nullptr})}},
        {{"ret", 1}, {"list", {{"a", 1}}}},
        {{"ret", 0}, {"not_have", "1"}},
    };
    // All replies go to the same screen, so damage done by one of them would still be visible in
    // the passes after it.
    for (const base::Json& hostile : replies) {
        SCOPED_TRACE(hostile.dump());
        for (const char* route : {kPinned, kNewReplies})
            server().enqueue(route, standin::Reply::json(hostile));
        // A record that says it succeeded is one; the others must change nothing.
        const bool claimsSuccess = hostile.is_object() && base::longLongValue(hostile, "ret") != 0;
        server().enqueue(kRecord, standin::Reply::json(claimsSuccess ? base::Json{{"ret", "0"}} : hostile));
        // Replies that are not objects are exchanged here for one that reports success but has the
        // wrong types inside: an object for pm and text for the channel list.
        server().enqueue(kUserPm,
            standin::Reply::json(hostile.is_object()
                    ? hostile
                    : base::Json{{"ret", 1}, {"pm", base::Json::object()}, {"kind_ids", "7"}}));
        const size_t asked = server().requests(kNewReplies).size();
        screen->request();
        screen->lists().requestPostList();
        screen->getUserPm();
        screen->lists().loader()->refresh();
        waitFor(kNewReplies, asked + 1);
        EXPECT_EQ(screen->lists().nePostList().size(), 15u);
        EXPECT_EQ(screen->lists().postList().size(), 2u);
        ASSERT_TRUE(screen->channelRecord());
        EXPECT_EQ(screen->channelRecord()->name, "露营装备");
        EXPECT_EQ(cachedChannelRecord("7"), cachedRecord);
        EXPECT_EQ(KRVUrlCacher().queryByUrlStr(channelhome::postListCacheKey("7")), cachedList);
        // Makes the table build its rows again from what is held, so that a malformed post that
        // slipped in would be read here.
        screen->tableView()->reloadData();
        ui.settle();
    }
}

} // namespace

} // namespace channel_home
