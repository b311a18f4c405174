#include "channels/home/PindaoIndexViewController.h"

#include "ChannelHomeFixture.h"

#include "channels/home/EditChannelTabViewController.h"
#include "channels/members/RecentlyVisitTableVC.h"
#include "core/app/KRAppSetting.h"
#include "core/net/KRVUrlCacher.h"
#include "posts/public/KRTiebaPostCell.h"

namespace channel_home {

namespace {

class PublicChannelPageTest : public ChannelHomeTest {
protected:
    // The default id "7" is the one the tests expect again in the stored list's key and in the
    // visitors screen's pindao_id.
    std::shared_ptr<PindaoIndexViewController> openPage(const std::string& kindId = "7")
    {
        return open<PindaoIndexViewController>(PindaoIndexViewController::kIdentifier, kNewTopics, kindId);
    }

    // Picks an order from the title's menu.
    void pick(PindaoIndexViewController& page, const std::string& key)
    {
        page.orderMenu().clickedThemeTitleBtn();
        ui.settle();
        // The menu view exists once the title was clicked and the screen settled, so it is fetched
        // here and not before.
        auto orders = page.orderMenu().themeTitleManagerView();
        ASSERT_TRUE(orders);
        // The choice is passed by its localized title straight to the handler. No row is tapped,
        // so the menu is taken off by hand afterwards.
        page.orderMenu().postManagerView(*orders, localized(key));
        orders->removeSelf();
        ui.settle();
    }
};

TEST_F(PublicChannelPageTest, CreateControlAndEditButtonFollowThePermission)
{
    struct Case {
        const char* name;
        base::Json reply;
        const char* channel;
        bool create;
        bool edit;
    };
    // With pm 2 the kind_ids decide about editing: kind_id 0 covers channel 7, while kind_id 5
    // does not, which leaves creating allowed and editing refused.
    const Case cases[] = {
        {"pm 0", pm("0"), "7", true, true},
        {"pm -1", pm("-1"), "7", false, false},
        {"pm 2 everywhere", pm("2", base::Json::array({{{"kind_id", 0}}})), "7", true, true},
        {"pm 2 elsewhere", pm("2", base::Json::array({{{"kind_id", 5}}})), "7", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Going back to the root makes each case open a new page, which asks for the permission
        // again and gets this case's reply.
        navigation->popToRootViewController(false);
        settle();
        answer(kUserPm, c.reply);
        auto page = openPage(c.channel);
        ASSERT_TRUE(page);
        const auto& items = page->navigationItem().rightBarButtonItems();
        EXPECT_EQ(items.size() == 1 && items[0] == page->itemCreat(), c.create);
        EXPECT_EQ(!page->headerView()->editBtn()->isHidden(), c.edit);
    }
    // Signed out, the last member's record no longer counts.
    signIn("30003");
    // The loop's pointer is out of scope, but its last page is still on top of the stack. That
    // page was opened with creating allowed, so an empty bar below means the button was taken away
    // again.
    auto page = std::dynamic_pointer_cast<PindaoIndexViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    answer(kUserPm, pm("0"));
    page->viewWillAppear(false);
    EXPECT_TRUE(page->navigationItem().rightBarButtonItems().empty());
}

TEST_F(PublicChannelPageTest, StartsOnNewTopicsAndAnOrderPickAsksAtOnceUnderAHud)
{
    // The picked order's answers are held back, so the HUD is seen before they arrive.
    const auto late = [](const base::Json& body) {
        standin::Reply reply = standin::Reply::json(body);
        // The hold is a shared pointer, so copies of the reply wait on the same one: releasing it
        // through the test's copy also frees the copy the server answers with.
        reply.hold = std::make_shared<standin::Hold>();
        return reply;
    };
    const standin::Reply interactions = late(page(40, 2));
    server().on(kNewReplies, [interactions](const standin::Request&) { return interactions; });
    auto page = openPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->lists().nePostListStr(), localized("最新话题"));
    EXPECT_EQ(
        page->orderMenu().themBtn()->titleForState(ui::StateNormal), KRAppSetting::standardSetting()->pindaoName + "主页");
    // Opening the page has already stored the first list under this channel's key, before an order
    // is picked.
    EXPECT_TRUE(KRVUrlCacher().queryByUrlStr(channelhome::postListCacheKey("7")));

    pick(*page, "最新互动");
    ASSERT_TRUE(page->hud());
    EXPECT_EQ(page->hud()->labelText(), "Loading");
    interactions.hold->release();
    waitFor(kNewReplies, 1);
    // A newly picked order starts at its first post instead of going on from the rows of the order
    // before.
    EXPECT_EQ(server().requests(kNewReplies)[0].param("begin"), "0");
    EXPECT_EQ(page->lists().nePostList().size(), 2u);
    EXPECT_EQ(page->lists().nePostListStr(), localized("最新互动"));
    EXPECT_FALSE(page->hud());

    // A failed pick turns the HUD into its reason, which hides 5 s later; the rows stay.
    struct Case {
        const char* name;
        base::Json reply;
        const char* text;
    };
    const Case cases[] = {
        {"end of the list", {{"ret", 0}, {"not_have", 1}}, "没有更多"},
        {"refused", {{"ret", 0}}, "加载失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases ask the same action, so the wait below is for one request more than were
        // counted here, not for a fixed total.
        const size_t asked = server().requests(kHotTopics).size();
        const standin::Reply answer = late(c.reply);
        server().enqueue(kHotTopics, answer);
        pick(*page, "热门话题");
        // The pointer is kept so that the checks after the failure, and after the hiding, look at
        // the very HUD that was shown while loading.
        auto hud = page->hud();
        ASSERT_TRUE(hud);
        answer.hold->release();
        waitFor(kHotTopics, asked + 1);
        EXPECT_EQ(hud->mode(), kits::ProgressHUD::Mode::Text);
        EXPECT_EQ(hud->labelText(), c.text);
        EXPECT_EQ(page->lists().nePostList().size(), 2u);
        EXPECT_FALSE(page->orderMenu().isClickedThemeTitle());
        // Half a second past the 5 s delay, so the HUD must have left its parent view by then.
        advance(5.5);
        ui.settle();
        EXPECT_FALSE(hud->superview());
    }
}

// "Channel home" was cut in the title's 100 points, under its arrow: the title widens to its words,
// the arrow after them, up to what the bar leaves, where the words shrink.
TEST_F(PublicChannelPageTest, TheTitleShowsWholeBeforeItsArrowInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        // The name is localized when it is set, so this has to follow the language switch and come
        // before the page is opened.
        editSetting([](KRAppSetting& s) { s.pindaoName = localized("频道"); });
        navigation->popToRootViewController(false);
        settle();
        auto page = openPage();
        ASSERT_TRUE(page);
        const auto& title = page->orderMenu().themBtn();
        const auto& arrow = page->orderMenu().iv();
        ASSERT_TRUE(title && arrow);
        const auto drawn = title->titleLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut) << drawn->text;
        EXPECT_GE(title->frame().width(), 100);
        // The drawn words are measured in the label's coordinates. They are converted to the
        // title's, in which the arrow's frame lies, or the two edges could not be compared.
        const ui::Rect words = title->titleLabel()->convertRectTo(drawn->ink, title.get());
        EXPECT_LE(words.maxX(), arrow->frame().minX());
        EXPECT_LE(arrow->frame().maxX(), title->bounds().width());
    }
    // The language is set through a static call and outlives the page, so it is put back to
    // Chinese at the end.
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(PublicChannelPageTest, RowsShowFansPinnedAndPostBarCells)
{
    auto page = openPage();
    ASSERT_TRUE(page);
    auto table = page->tableView();
    // Section 0 holds the fans row, section 1 the pinned posts and section 2 the ordinary posts.
    EXPECT_EQ(table->rectForRow({0, 0}).height(), PindaoIndexViewController::kFansRowHeight);
    EXPECT_EQ(table->rectForRow({1, 0}).height(), PindaoIndexViewController::kPinnedRowHeight);
    auto fans = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(fans);
    EXPECT_TRUE(ui.findText("(12)"));
    // Only the first post row draws its top line.
    for (long row : {0L, 1L}) {
        auto cell = std::dynamic_pointer_cast<KRTiebaPostCell>(table->cellForRowAtIndexPath({2, row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->lineImgView()->isHidden(), row != 0);
    }
}

TEST_F(PublicChannelPageTest, ManagerMenuOffersEditToTheCreatorAndRecentVisitors)
{
    // The record is marked as created by the viewer, which brings the edit entry into the manager
    // menu ahead of the visitors entry.
    base::Json created = record();
    created["creator"] = 1;
    answer(kRecord, created);
    server().on("lbbs/get_bbs_info", [](const standin::Request&) {
        return standin::Reply::json({{"ret", 1}, {"id", 7}, {"kind", "露营装备"}});
    });
    auto page = openPage();
    ASSERT_TRUE(page);
    page->clickedManagerBtn();
    ui.settle();
    auto menu = page->managerMenu();
    ASSERT_TRUE(menu);
    const std::string pindaoName = KRAppSetting::standardSetting()->pindaoName;
    ASSERT_EQ(menu->titles().size(), 2u);
    EXPECT_EQ(base::stringValue(menu->titles()[0], "title"), localized("编辑") + pindaoName);
    EXPECT_EQ(base::stringValue(menu->titles()[1], "title"), localized("最近访客"));

    page->postManagerView(*menu, localized("最近访客"));
    menu->removeSelf();
    ui.settle();
    auto visitors = std::dynamic_pointer_cast<RecentlyVisitTableVC>(navigation->topViewController());
    ASSERT_TRUE(visitors);
    EXPECT_EQ(visitors->pindao_id(), "7");
    EXPECT_EQ(visitors->title(), localized("最近访客"));
    navigation->popViewController(false);
    settle();

    // The edit entry opens the edit page in edit mode.
    page->postManagerView(*menu, localized("编辑") + pindaoName);
    waitFor("lbbs/get_bbs_info", 1);
    auto edit = std::dynamic_pointer_cast<EditChannelTabViewController>(navigation->topViewController());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->pindaoMode(), 2);
}

TEST_F(PublicChannelPageTest, MenuOfAPinnedRowUnpinsItWithoutReadingTheList)
{
    // With no ordinary posts and three pinned ones numbered from 100, row 2 of section 1 is post
    // 102, the id the unpin request must carry.
    answer(kNewTopics, page(0, 1));
    answer(kPinned, page(100, 3));
    auto page = openPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(pressRow(*page, 1, 2), (std::vector<std::string>{"取消置顶", "删除", "查看", "收藏", "举报"}));
    server().enqueue(kClearTop, standin::Reply::json({{"ret", 1}}));
    choose(*page, "取消置顶");
    waitFor(kClearTop, 1);
    EXPECT_EQ(server().requests(kClearTop)[0].param("post_id"), "102");
}

} // namespace

} // namespace channel_home
