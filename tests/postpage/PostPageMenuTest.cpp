/*
 * Drives the more menu of a post page: which items it offers, what each item sends, and what a
 * reply changes in the post and on screen. The item choice is tested as a plain function of a
 * permission and a menu state, the rest through a pushed page and a test server that logs requests
 * and answers with queued replies. A test queues the reply, chooses a title, waits until idle,
 * then reads the logged request, the menu's state and the text or alert shown. A granted
 * permission is shared by later pages, so its reply has to be queued before the first page loads.
 */
#include "PostPageFixture.h"
#include "support/UIDriver.h"

#include "channels/public/ChannelsScreens.h"
#include "composer/public/ComposerScreens.h"
#include "models/posts/Post.h"
#include "postpage/menu/PostMoreBtnView.h"
#include "postpage/page/PostViewController.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;

// Named: the test files of a folder are compiled together.
namespace post_menu {

// Each route serves both to queue a reply and to find the logged request, so the two must use the
// same string.
constexpr const char* kPostInfo = "lbbs/post_info2";
constexpr const char* kSetFlag = "lbbs/bbs_post_set_flag";
constexpr const char* kClearFlag = "lbbs/bbs_post_clear_flag";
constexpr const char* kHotCancel = "lbbs/hot_cancel";
constexpr const char* kRecommend = "lbbs/top_post_recommend_and_set";
constexpr const char* kRecommendCancel = "lbbs/top_post_cancel";
constexpr const char* kTopSort = "lbbs/top_post_sort";

using Keys = std::vector<std::string>;

// Works on its own copy, so the caller's list stays whole. Every equal key goes, and an absent key
// leaves the list as it was: `full` has 13 items, without "编辑话题" 12.
Keys without(Keys keys, const std::string& key)
{
    std::erase(keys, key);
    return keys;
}

KrvUserPm permission(const base::Json& reply)
{
    return KrvUserPm::fromJson(reply);
}

// Post 51 by member 20007 in channel 7.
base::Json postInfo(base::Json extra = base::Json::object())
{
    // The smallest post the page tests need: no replies, no flags and no pictures. A test that
    // depends on one of these adds it through `extra`.
    base::Json info
        = {{"ret", 1}, {"post_id", 51}, {"uid", 20007}, {"user_name", "作者"}, {"subject", "山里的早晨"},
            {"content", "全文"}, {"kind_id", 7}, {"reply_num", 0}, {"list", base::Json::array()}};
    // A key in `extra` replaces the default of the same name or is added beside it, so
    // {"post_flag", 1} yields the same post with one flag.
    for (auto& [key, value] : extra.items())
        info[key] = value;
    return info;
}

// The helpers return only once the page is idle and the screen has settled, so that a test may
// read requests, texts and alerts right after calling them.
class PostPageMenuTest : public PostPageFixture {
protected:
    // Pushes a post page; `reply` null lets the stand-in's sample answer.
    std::shared_ptr<PostViewController> open(const std::optional<base::Json>& reply,
        const std::string& postId = "51", const std::function<void(postpage::PostOpening&)>& opened = {})
    {
        // The log keeps the requests of earlier pages, so the wait below needs this page's
        // starting count. Comparing with 0 would pass at once for a second page, before its own
        // load was sent.
        const size_t before = server().requests(kPostInfo).size();
        // Queued ahead of the push, since pushing the page is what starts the load.
        if (reply)
            server().enqueue(kPostInfo, standin::Reply::json(*reply));
        auto page = pushPage(postId, opened);
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. On a
        // timeout the failure is recorded and the page is returned all the same.
        EXPECT_TRUE(pumpUntil([&] { return server().requests(kPostInfo).size() > before; }));
        waitUntilIdle();
        ui.settle();
        return page;
    }

    // Taps the more button and returns the titles of the list it opened (empty when none opened).
    Keys openMenu(PostViewController& page)
    {
        // The tap may first have to ask for the permission, so the list can only be looked for
        // after the reply has been handled.
        probe(page).menu().managerBtnClicked();
        waitUntilIdle();
        ui.settle();
        Keys titles;
        // Reads the titles from the view on screen rather than from the menu's state. The list
        // stays open, and the caller has to close it with closeMenu before going on to another
        // page or step.
        if (auto menu = ui.findClass<PostManagerView>())
            for (const auto& item : menu->titles())
                titles.push_back(base::stringValue(item, "title"));
        return titles;
    }

    void closeMenu()
    {
        // Goes through the list's own click handler, then lets half a second of test time pass for
        // the closing. With no list open it only passes that time.
        if (auto menu = ui.findClass<PostManagerView>())
            menu->clickedBtn();
        advance(0.5);
        ui.settle();
    }

    // Chooses `title` as the more menu would, and waits for what it sent.
    void choose(PostViewController& page, const std::string& title)
    {
        // An empty list without a delegate is enough here, as it only fills the sender argument. A
        // title can therefore be chosen even when the current menu would not show it, for instance
        // "取消精华" right after "设置精华", or an unknown title.
        PostManagerView menu(base::Json::array(), std::weak_ptr<PostManagerViewDelegate>{});
        probe(page).menu().postManagerView(menu, title);
        waitUntilIdle();
        ui.settle();
    }
};

// ---- Items by role ----

struct ItemsCase {
    // Printed by the trace with each failure, since the rows share the same two comparisons.
    const char* name;
    base::Json permission;
    // Changes a state whose viewer and author already differ; a row names only what it departs
    // from.
    std::function<void(PostMenu::MenuState&)> state;
    Keys expected;
    // Expected comments state that menuItems hands back along with the keys. Rows that leave it
    // out expect false.
    bool stopReply = false;
};

// One table covers roles, post kinds and page state. Keys are compared as whole vectors, so a
// wrong order, a missing item and a repeated item all fail.
TEST(PostMenuItemsTest, ViewerPowerPostAndPageChooseTheItemsInOrder)
{
    // The list of a manager of every channel in its first form, where nothing is set yet. Other
    // rows derive from it by dropping or swapping items.
    const Keys full = {"刷新话题", "编辑话题", "推荐话题", "置顶(到推荐)", "置顶(到频道)", "设置精华",
        "设置热门", "禁止评论", "删除话题", "设置幻灯片", "移动话题", "举报话题", "最近访客"};
    // The 8 items one managed channel contributes. Compared with `full`, "推荐话题" and "置顶(到推荐)" are
    // left out, because a channel manager gets no recommendation items.
    const Keys channelSet = {
        "编辑话题", "置顶(到频道)", "设置精华", "设置热门", "禁止评论", "删除话题", "设置幻灯片", "移动话题"};
    // Repeats the channel set between the fixed first item and the fixed last two: once gives 1 +
    // 8 + 2 = 11 keys, twice gives 1 + 16 + 2 = 19.
    auto withChannelSets = [&](int times) {
        Keys keys = {"刷新话题"};
        for (int i = 0; i < times; ++i)
            keys.insert(keys.end(), channelSet.begin(), channelSet.end());
        keys.insert(keys.end(), {"举报话题", "最近访客"});
        return keys;
    };
    // What remains without any power, and the result when a permission cannot be read.
    const Keys viewer = {"刷新话题", "举报话题", "最近访客"};
    auto none = [](PostMenu::MenuState&) {};
    const base::Json channel7 = {{"ret", 1}, {"pm", "2"}, {"kind_ids", {{{"kind_id", 7}}}}};

    // `pm` counts the same as text or number. 0 and 1 manage everything, while -1, null, missing
    // or unreadable values give the viewer's list. With 2 the channel list decides: none at all or
    // a first entry of 0 means every channel, an empty list means none, otherwise each entry equal
    // to the page's channel adds a set. A kStatus of 128 loses the edit item only when it stands
    // alone: 128 | 32 = 160 keeps it.
    const std::vector<ItemsCase> cases = {
        {"viewer without power", {{"ret", 1}, {"pm", "-1"}}, none, viewer},
        {"viewer, already reported", {{"ret", 1}, {"pm", -1}}, [](auto& s) { s.report = true; },
            {"刷新话题", "已举报", "最近访客"}},
        {"author without power, paid channel", {{"ret", 1}, {"pm", "-1"}},
            [](auto& s) {
                // Equal ids are what make the viewer the author. That brings edit and delete, and
                // the paid channel adds the buyers' list between them.
                s.authorId = s.viewerId;
                s.buyMoneyPostChannel = true;
            },
            {"刷新话题", "编辑话题", "购买记录", "删除话题", "举报话题", "最近访客"}},
        {"author of a link post", {{"ret", 1}, {"pm", "-1"}},
            [](auto& s) {
                // The author may still delete a link post, but the edit item goes.
                s.authorId = s.viewerId;
                s.hlink = true;
            },
            {"刷新话题", "删除话题", "举报话题", "最近访客"}},
        {"channel manager who is the author outside his channels",
            {{"ret", 1}, {"pm", "2"}, {"kind_ids", {{{"kind_id", 107}}}}},
            [](auto& s) {
                // A channel manager's authorship brings nothing outside his channels, so edit and
                // delete are absent here. Channel 107 also contains the digit 7, so the ids have
                // to be compared whole for this row to hold.
                s.authorId = s.viewerId;
                s.kindId = "7";
            },
            viewer},
        {"no permission value", {{"ret", 1}, {"kind_ids", {{{"kind_id", 0}}}}}, none, viewer},
        {"null permission value", {{"ret", 1}, {"pm", nullptr}}, none, viewer},
        {"unreadable permission value", {{"ret", 1}, {"pm", "超级管理员"}}, none, viewer},
        {"manager of every channel", {{"ret", 1}, {"pm", "1"}}, none, full},
        {"manager 0", {{"ret", 1}, {"pm", 0}}, none, full},
        {"first channel 0 means every channel",
            {{"ret", 1}, {"pm", "2"}, {"kind_ids", {{{"kind_id", "0"}}, {{"kind_id", 7}}}}}, none, full},
        {"no channel list reads as every channel", {{"ret", 1}, {"pm", "2"}}, none, full},
        {"empty channel list manages none", {{"ret", 1}, {"pm", "2"}, {"kind_ids", base::Json::array()}},
            [](auto& s) { s.kindId = "7"; }, viewer},
        {"manager of this channel: no recommendation items", channel7, [](auto& s) { s.kindId = "7"; },
            withChannelSets(1)},
        {"the channel listed twice shows its set twice",
            {{"ret", 1}, {"pm", "2"}, {"kind_ids", {{{"kind_id", 7}}, {{"kind_id", 9}}, {{"kind_id", "7"}}}}},
            [](auto& s) { s.kindId = "7"; }, withChannelSets(2)},
        {"page opened without a channel", channel7, none, viewer},
        {"another channel", channel7, [](auto& s) { s.kindId = "8"; }, viewer},
        {"FM post: no edit", {{"ret", 1}, {"pm", "1"}}, [](auto& s) { s.fmChannel = true; },
            without(full, "编辑话题")},
        {"certification-only post: no edit", {{"ret", 1}, {"pm", "1"}}, [](auto& s) { s.kStatus = 128; },
            without(full, "编辑话题")},
        {"certification plus another kind keeps edit", {{"ret", 1}, {"pm", "1"}},
            [](auto& s) { s.kStatus = 128 | 32; }, full},
        {"template only for a post that is not a link", {{"ret", 1}, {"pm", "1"}},
            [](auto& s) { s.showMubanBtn = true; },
            {"刷新话题", "编辑话题", "推荐话题", "置顶(到推荐)", "置顶(到频道)", "设置精华", "设置热门",
                "禁止评论", "删除话题", "设置幻灯片", "移动话题", "设置话题模板", "举报话题", "最近访客"}},
        {"link post: neither edit nor template", {{"ret", 1}, {"pm", "1"}},
            [](auto& s) {
                // Both switches are on to show that the link wins: the template item stays away
                // although the page asked for it.
                s.showMubanBtn = true;
                s.hlink = true;
            },
            without(full, "编辑话题")},
        {"every second form", {{"ret", 1}, {"pm", "1"}},
            [](auto& s) {
                // "置顶" is held twice, yet the menu shows "取消置顶(频道)" once, because the flags only
                // choose between the two forms of an item.
                s.flagArray = {"精华", "置顶", "禁止评论", "热门", "置顶"};
                s.tjPost = true;
                s.tjTop = true;
                s.slidePicture = true;
            },
            {"刷新话题", "编辑话题", "取消推荐", "取消置顶(推荐)", "取消置顶(频道)", "取消精华", "取消热门",
                "取消禁止评论", "删除话题", "取消幻灯片", "移动话题", "举报话题", "最近访客"},
            true},
        {"comments closed by the page alone", {{"ret", 1}, {"pm", "1"}}, [](auto& s) { s.stopReply = true; },
            {"刷新话题", "编辑话题", "推荐话题", "置顶(到推荐)", "置顶(到频道)", "设置精华", "设置热门",
                "取消禁止评论", "删除话题", "设置幻灯片", "移动话题", "举报话题", "最近访客"},
            true},
        {"a viewer's menu leaves the comments state alone", {{"ret", 1}, {"pm", "-1"}},
            [](auto& s) { s.flagArray = {"禁止评论"}; }, viewer, false},
    };
    for (const ItemsCase& c : cases) {
        SCOPED_TRACE(c.name);
        PostMenu::MenuState state;
        // Viewer and author differ by default, so a row about an author has to make them equal
        // itself.
        state.viewerId = "301";
        state.authorId = "20007";
        // Runs after the defaults, which lets a row overwrite the author or read the viewer's id.
        c.state(state);
        const auto items = PostMenu::menuItems(permission(c.permission), state);
        EXPECT_EQ(items.keys, c.expected);
        EXPECT_EQ(items.stopReply, c.stopReply);
        // An item is drawn with a picture, so every key the choice can return here must have an
        // image name. The key is printed when it has none.
        for (const auto& key : items.keys)
            EXPECT_FALSE(PostMenu::menuImage(key).empty()) << key;
    }
}

// ---- The button, the shared permission and the menu on screen ----

TEST_F(PostPageMenuTest, TheButtonAsksForThePermissionOnlyWhileNoneIsHeld)
{
    // The page's own load is refused: nothing is held.
    server().enqueue("c/user_pm", standin::Reply::json({{"ret", 0}, {"msg", "busy"}}));
    // The refusal queued above is used up by the page's own request during loading, so the taps
    // below start with no permission held.
    auto page = open(postInfo());
    ASSERT_EQ(PostMenu::sharedUserPm(), nullptr);
    // Loading already asked, so the taps are counted from here: two failed ones give atLoad + 2
    // and the granted one atLoad + 3.
    const size_t atLoad = server().requests("c/user_pm").size();

    // A refusal and a transport failure show nothing; each tap asks again.
    server().enqueue("c/user_pm", standin::Reply::json({{"ret", 0}}));
    EXPECT_TRUE(openMenu(*page).empty());
    server().enqueue("c/user_pm", standin::Reply::dropped());
    EXPECT_TRUE(openMenu(*page).empty());
    EXPECT_EQ(server().requests("c/user_pm").size(), atLoad + 2);
    // Neither failure may be stored as a permission. If one were, the next tap would not ask again
    // and the button would stay useless.
    EXPECT_EQ(PostMenu::sharedUserPm(), nullptr);

    server().enqueue("c/user_pm", standin::Reply::json({{"ret", 1}, {"pm", "1"}}));
    const Keys manager = openMenu(*page);
    ASSERT_EQ(server().requests("c/user_pm").size(), atLoad + 3);
    EXPECT_EQ(server().requests("c/user_pm").back().param("uid"), BrintUtil::getUdidStr());
    // "移动话题" tells the two lists apart: a manager's list has it, a viewer's does not.
    EXPECT_NE(std::find(manager.begin(), manager.end(), "移动话题"), manager.end());
    // Closed before the second page opens, so that the next openMenu finds that page's list and
    // not this one.
    closeMenu();

    // Held now, and shared with every page: no more asking.
    auto second = open(postInfo());
    // Counted after the second page has loaded, so the comparison is about the tap alone.
    const size_t held = server().requests("c/user_pm").size();
    EXPECT_EQ(openMenu(*second), manager);
    EXPECT_EQ(server().requests("c/user_pm").size(), held);
    closeMenu();
}

// The flag titles are taken through one page in sequence, and each step relies on the flags the
// step before left behind.
TEST_F(PostPageMenuTest, FlagsAreAppendedClearedEverywhereAndCloseComments)
{
    server().enqueue("c/user_pm", standin::Reply::json({{"ret", 1}, {"pm", "1"}}));
    auto page = open(postInfo({{"post_flag", 1}}));
    // The flag word of the reply is turned into titles on loading: 1 becomes "置顶".
    ASSERT_EQ(probe(page).menu().flags(), Keys{"置顶"});

    server().enqueue(kSetFlag, standin::Reply::json({{"ret", 1}}));
    choose(*page, "置顶(到频道)");
    ASSERT_EQ(server().requests(kSetFlag).size(), 1u);
    const auto set = server().requests(kSetFlag).back();
    EXPECT_EQ(set.param("post_id"), "51");
    EXPECT_EQ(set.param("flag"), "1");
    EXPECT_EQ(set.param("uid"), BrintUtil::getUdidStr());
    // Setting appends without looking for an equal entry, so a post that already had "置顶" now
    // holds it twice.
    EXPECT_EQ(probe(page).menu().flags(), (Keys{"置顶", "置顶"}));
    EXPECT_NE(ui.findText("设置成功"), nullptr);

    server().enqueue(kClearFlag, standin::Reply::json({{"ret", 1}}));
    choose(*page, "取消置顶(频道)");
    ASSERT_EQ(server().requests(kClearFlag).size(), 1u);
    EXPECT_EQ(server().requests(kClearFlag).back().param("flag"), "1");
    // Clearing has to remove both entries. With one left over, the next menu would still offer
    // "取消置顶(频道)".
    EXPECT_TRUE(probe(page).menu().flags().empty());
    EXPECT_NE(ui.findText("取消成功"), nullptr);

    // Every flag title sends its own bit.
    struct FlagTitle {
        const char* title;
        const char* route;
        const char* flag;
    };
    // The pairs set a flag and clear it again, 2 for "精华" and 4 for "热门", so the flag list is
    // empty again after the loop.
    for (const FlagTitle& c : {FlagTitle{"设置精华", kSetFlag, "2"}, FlagTitle{"取消精华", kClearFlag, "2"},
             FlagTitle{"设置热门", kSetFlag, "4"}, FlagTitle{"取消热门", kClearFlag, "4"}}) {
        SCOPED_TRACE(c.title);
        server().enqueue(c.route, standin::Reply::json({{"ret", 1}}));
        // Counted per route, because the log already holds the requests made above: the first
        // round expects 1 + 1 = 2 on the set route.
        const size_t before = server().requests(c.route).size();
        choose(*page, c.title);
        ASSERT_EQ(server().requests(c.route).size(), before + 1);
        EXPECT_EQ(server().requests(c.route).back().param("flag"), c.flag);
    }
    EXPECT_TRUE(probe(page).menu().flags().empty());

    // Comments closed and opened again: the next menu shows the other item.
    server().enqueue(kSetFlag, standin::Reply::json({{"ret", 1}}));
    choose(*page, "禁止评论");
    EXPECT_EQ(server().requests(kSetFlag).back().param("flag"), "64");
    // The comments state follows the flag without a reload of the post, and the menu opened next
    // picks its item from it.
    EXPECT_TRUE(probe(page).menu().commentsOff());
    Keys menu = openMenu(*page);
    EXPECT_NE(std::find(menu.begin(), menu.end(), "取消禁止评论"), menu.end());
    closeMenu();
    server().enqueue(kClearFlag, standin::Reply::json({{"ret", 1}}));
    choose(*page, "取消禁止评论");
    EXPECT_FALSE(probe(page).menu().commentsOff());
    menu = openMenu(*page);
    EXPECT_NE(std::find(menu.begin(), menu.end(), "禁止评论"), menu.end());
    closeMenu();
}

// Runs three pairs of set and undo in order. Each undo returns the post to the state the next pair
// starts from.
TEST_F(PostPageMenuTest, RecommendationTopPlaceAndSlidesUpdateThePostAndTheMenu)
{
    server().enqueue("c/user_pm", standin::Reply::json({{"ret", 1}, {"pm", "0"}}));
    auto page = open(postInfo());
    // The loaded post has no pictures, and "设置幻灯片" sends nothing without one.
    probe(page).post()->imageList = {"9001"};

    struct Step {
        const char* title;
        const char* route;
        // Only the parameters named here are compared. A step lists those that tell it apart, and
        // others in the request are ignored.
        std::map<std::string, std::string> params;
        const char* toast;
        std::function<bool(PostViewController&)> applied;
        // The opposite title, which the menu must offer once the reply has been applied.
        const char* nextItem;
    };
    // Recommending and setting a slide share one route and differ by `type`, 0 against 2. The top
    // place uses one route both ways, with `top_flag` 1 to set and 0 to undo. Undoing a
    // recommendation has its own route and sends the post's id as `hot_id`.
    const std::vector<Step> steps = {
        {"推荐话题", kRecommend,
            {{"post_id", "51"}, {"type", "0"}, {"top_flag", "0"}, {"sort_num", "0"},
                {"subject", "山里的早晨"}},
            "推荐成功", [](auto& p) { return probe(p).post()->tj_post; }, "取消推荐"},
        {"取消推荐", kHotCancel, {{"hot_id", "51"}}, "取消推荐成功",
            [](auto& p) { return !probe(p).post()->tj_post; }, "推荐话题"},
        {"置顶(到推荐)", kTopSort, {{"post_id", "51"}, {"type", "0"}, {"op", "zd"}, {"top_flag", "1"}},
            "置顶成功", [](auto& p) { return probe(p).post()->tj_top; }, "取消置顶(推荐)"},
        {"取消置顶(推荐)", kTopSort, {{"top_flag", "0"}}, "取消置顶成功",
            [](auto& p) { return !probe(p).post()->tj_top; }, "置顶(到推荐)"},
        {"设置幻灯片", kRecommend, {{"type", "2"}, {"top_flag", "0"}}, "设置幻灯片成功",
            [](auto& p) { return probe(p).menu().isSlidePicture(); }, "取消幻灯片"},
        {"取消幻灯片", kRecommendCancel, {{"post_id", "51"}, {"type", "2"}}, "取消幻灯片成功",
            [](auto& p) { return !probe(p).menu().isSlidePicture(); }, "设置幻灯片"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.title);
        server().enqueue(step.route, standin::Reply::json({{"ret", 1}}));
        // Two routes occur in two steps each, so the count is relative: kRecommend stands at 0
        // before the first step and at 1 before the slide step.
        const size_t before = server().requests(step.route).size();
        choose(*page, step.title);
        ASSERT_EQ(server().requests(step.route).size(), before + 1);
        const auto request = server().requests(step.route).back();
        EXPECT_EQ(request.param("uid"), BrintUtil::getUdidStr());
        for (const auto& [key, value] : step.params)
            EXPECT_EQ(request.param(key), value) << key;
        // Checked before the menu is opened, so a wrong item below can be told from a state that
        // never changed.
        EXPECT_TRUE(step.applied(*page));
        EXPECT_NE(ui.findText(step.toast), nullptr);
        const Keys menu = openMenu(*page);
        EXPECT_NE(std::find(menu.begin(), menu.end(), step.nextItem), menu.end());
        closeMenu();
    }
}

// Every operation here fails, by refusal or by a lost connection. The post and the menu must then
// stay exactly as loaded, so all cases can run on one page.
TEST_F(PostPageMenuTest, RefusalsKeepTheStateAndSayWhy)
{
    server().enqueue("c/user_pm", standin::Reply::json({{"ret", 1}, {"pm", "1"}}));
    // Starts with "精华", a recommendation and a slide in place, so that the undo titles have
    // something they could wrongly remove.
    auto page = open(postInfo({{"post_flag", 2}, {"tj_post", 1}, {"slide_post", true}}));
    probe(page).post()->imageList = {"9001"};
    ASSERT_TRUE(probe(page).menu().isSlidePicture());

    struct Case {
        const char* title;
        const char* route;
        standin::Reply reply;
        // "title:message" of the alert, or empty for a text instead.
        std::string alert;
        // Read only when `alert` is empty; the other rows leave it null.
        const char* toast;
    };
    // Taken through the localizer so that the expected alerts follow the language the page itself
    // uses.
    const std::string network = QLLocalizable::localizedString("请检查网络连接");
    // The service's message becomes the alert's title, and an empty or missing one is replaced by
    // the network text. Both recommendation titles add "失败" as the alert's message, the other
    // alerts leave it empty. Removing a slide reports in a passing text instead of an alert.
    const std::vector<Case> cases = {
        {"设置热门", kSetFlag, standin::Reply::json({{"ret", 0}, {"msg", "没有管理权限"}}),
            "没有管理权限:", nullptr},
        {"取消精华", kClearFlag, standin::Reply::json({{"ret", -1}, {"msg", ""}}), network + ":", nullptr},
        {"设置热门", kSetFlag, standin::Reply::dropped(), network + ":", nullptr},
        {"推荐话题", kRecommend, standin::Reply::json({{"ret", 0}, {"msg", "已推荐"}}), "已推荐:失败",
            nullptr},
        {"取消推荐", kHotCancel, standin::Reply::json({{"ret", 0}}), network + ":失败", nullptr},
        {"置顶(到推荐)", kTopSort, standin::Reply::json({{"ret", 0}, {"msg", "不可置顶"}}),
            "不可置顶:", nullptr},
        {"取消幻灯片", kRecommendCancel, standin::Reply::json({{"ret", 0}, {"msg", "不在幻灯片中"}}), "",
            "不在幻灯片中"},
        {"取消幻灯片", kRecommendCancel, standin::Reply::json({{"ret", 0}}), "", "请检查网络连接"},
    };
    for (const Case& c : cases) {
        // "设置热门" and "取消幻灯片" occur twice, so the title alone would not tell which row failed.
        SCOPED_TRACE(c.title + std::string(" ") + c.alert);
        // Alerts are not dismissed between cases and pile up. The count must therefore grow by
        // exactly one, and the newest is the last.
        const size_t alerts = alertsOnScreen().size();
        server().enqueue(c.route, c.reply);
        const size_t before = server().requests(c.route).size();
        choose(*page, c.title);
        ASSERT_EQ(server().requests(c.route).size(), before + 1);
        const auto shown = alertsOnScreen();
        if (c.alert.empty()) {
            EXPECT_EQ(shown.size(), alerts);
            EXPECT_NE(ui.findText(c.toast), nullptr);
        } else {
            ASSERT_EQ(shown.size(), alerts + 1);
            EXPECT_EQ(shown.back(), c.alert);
        }
        // Compared after every case, since a state changed too early by one operation would also
        // spoil the rows that follow.
        EXPECT_EQ(probe(page).menu().flags(), Keys{"精华"});
        EXPECT_TRUE(probe(page).post()->tj_post);
        EXPECT_FALSE(probe(page).post()->tj_top);
        EXPECT_TRUE(probe(page).menu().isSlidePicture());
    }
}

TEST_F(PostPageMenuTest, ASlideNeedsPicturesAndSendsNothingWithout)
{
    // The alert's edit button opens the composer through the router, which needs its screens
    // registered first.
    composer::registerScreens();
    server().enqueue("c/user_pm", standin::Reply::json({{"ret", 1}, {"pm", "1"}}));
    auto page = open(postInfo());
    ASSERT_TRUE(probe(page).post()->imageList.empty());

    // No reply is queued for the recommend route, because the request must never go out; its log
    // is checked at the end of the test.
    choose(*page, "设置幻灯片");
    const auto shown = alertsOnScreen();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back(), "提示:该话题无图片，无法设置幻灯片。立即“编辑话题”插入图片?");
    auto alert = ui.findClass<ui::AlertView>();
    ASSERT_NE(alert, nullptr);
    // The tag is how the menu knows which of its alerts was answered, as the delete question
    // arrives at the same handler.
    EXPECT_EQ(alert->tag(), PostMenu::kEditForSlideAlertTag);
    EXPECT_NE(ui.findText("编辑"), nullptr);
    EXPECT_NE(ui.findText("取消"), nullptr);
    // "编辑" opens the post in the composer.
    ASSERT_TRUE(ui.tap("编辑"));
    ui.settle();
    ASSERT_NE(navigation->presentedViewController(), nullptr);
    // The composer is taken away so that the second half starts from the bare post page.
    navigation->dismissViewController(false);
    ui.settle();

    // A link post is edited on the management site: a text, no alert.
    server().enqueue(kPostInfo, standin::Reply::json(postInfo({{"post_view", "hlink"}})));
    probe(page).requestPostInfo();
    // Waits for the applied reply and not just for the request: until the post counts as a link,
    // the title would bring up the alert again.
    ASSERT_TRUE(pumpUntil([&] { return probe(page).isHlink(); }));
    waitUntilIdle();
    ui.settle();
    choose(*page, "设置幻灯片");
    EXPECT_TRUE(alertsOnScreen().empty());
    EXPECT_NE(ui.findText("该话题无图片，无法设置幻灯片。请移步管理后台编辑"), nullptr);
    // Covers both attempts, the one with the alert and the one with the text.
    EXPECT_TRUE(server().requests(kRecommend).empty());
    EXPECT_FALSE(probe(page).menu().isSlidePicture());
}

// Walks through the titles not covered above. It only checks that each arrives at its operation,
// so most services answer with a refusal or are not reached.
TEST_F(PostPageMenuTest, EveryOtherTitleReachesItsOperation)
{
    // Both sets of screens are needed: the lists and the composer are opened through the router.
    channels::registerScreens();
    composer::registerScreens();
    server().enqueue("c/user_pm", standin::Reply::json({{"ret", 1}, {"pm", "1"}}));
    auto page = open(postInfo({{"isReport", 1}}), "51", [](postpage::PostOpening& p) { p.kindId = "7"; });

    // Refresh loads the post again.
    const size_t loads = server().requests(kPostInfo).size();
    // The refreshed post is reported as well, so the reload does not alter the state the later
    // steps start from.
    server().enqueue(kPostInfo, standin::Reply::json(postInfo({{"isReport", 1}})));
    choose(*page, "刷新话题");
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kPostInfo).size() == loads + 1; }));
    waitUntilIdle();

    // Buyers and visitors open their list.
    for (const char* title : {"购买记录", "最近访客"}) {
        // Both titles lead to the same screen and differ only in the title passed on, which is why
        // it is compared as well.
        SCOPED_TRACE(title);
        choose(*page, title);
        auto top = navigation->topViewController();
        ASSERT_TRUE(ScreenRouter::isScreen(top, routes::kRecentlyVisit));
        EXPECT_EQ(top->title(), title);
        // Back to the post page, so that the next title is chosen from where a user would choose
        // it.
        navigation->popViewController(false);
        ui.settle();
    }

    choose(*page, "已举报");
    EXPECT_NE(ui.findText("举报失败:已举报过"), nullptr);

    // The moderation operations: delete asks first, move and template ask the service, report opens
    // the reason sheet, edit the composer.
    choose(*page, "删除话题");
    auto confirm = ui.findClass<ui::AlertView>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->tag(), PostMenu::kDeletePostAlertTag);
    ASSERT_TRUE(ui.tap("取消"));
    ui.settle();
    // Cancelling must leave the service untouched. The request belongs to the confirming button
    // alone.
    EXPECT_TRUE(server().requests("lbbs/del_post").empty());
    // Refusals keep these two from opening a sheet or changing the post. Only the fact that each
    // was asked once matters here.
    for (const char* route : {"pindao/get_kind_by_kstatus", "lbbs/bbs_kind_post_set_temp"})
        server().enqueue(route, standin::Reply::json({{"ret", 0}, {"msg", "稍后再试"}}));
    choose(*page, "移动话题");
    EXPECT_EQ(server().requests("pindao/get_kind_by_kstatus").size(), 1u);
    choose(*page, "设置话题模板");
    EXPECT_EQ(server().requests("lbbs/bbs_kind_post_set_temp").size(), 1u);
    choose(*page, "举报话题");
    auto sheet = probe(page).menu().openSheet();
    ASSERT_NE(sheet, nullptr);
    // Removed by hand, since no reason is chosen and nothing else would close the sheet before the
    // composer opens.
    sheet->removeFromSuperview();
    choose(*page, "编辑话题");
    ASSERT_NE(navigation->presentedViewController(), nullptr);
    navigation->dismissViewController(false);
    waitUntilIdle();
    ui.settle();

    // Unknown titles, and the reply grid's titles outside the grid, do nothing.
    const size_t requests = server().requests().size();
    for (const char* title : {"复制", "没有这一项", ""})
        choose(*page, title);
    // Compares the whole log and not one route, so a title falling through to any operation that
    // sends would be noticed.
    EXPECT_EQ(server().requests().size(), requests);
    EXPECT_EQ(navigation->topViewController(), page);

    // A certification channel's notice or application is not edited here.
    auto certification = open(postInfo(), "51", [](postpage::PostOpening& p) { p.opproveChannel = true; });
    // The edit title is refused with a text although the permission held would allow it: the kind
    // of channel the page was opened from decides first.
    choose(*certification, "编辑话题");
    EXPECT_NE(ui.findText("不可编辑"), nullptr);
}

// ---- Against the sample community ----

TEST_F(PostPageMenuTest, TheServiceKeepsFlagsPerPostAndRefusesVisitors)
{
    // From here the server answers from its sample data, so a flag set by one request can come
    // back in a later load. No replies are queued in this test.
    server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
    // A member without power is refused with a reason.
    logInAs("20002", "13900000002");
    auto visitor = open(std::nullopt, "900003");
    ASSERT_NE(probe(visitor).post(), nullptr);
    // A member's menu has no flag item, so the request is made directly to see the service itself
    // refuse it.
    probe(visitor).menu().requestFlag("900003", 2, true);
    waitUntilIdle();
    ui.settle();
    ASSERT_EQ(alertsOnScreen().size(), 1u);
    EXPECT_EQ(alertsOnScreen().back(), "没有管理权限:");
    EXPECT_TRUE(probe(visitor).menu().flags().empty());
    ASSERT_TRUE(ui.tap("确定"));
    ui.settle();

    // A manager of every channel: the flag stays with the post for the next load.
    logInAs("20001", "13800000000");
    // Opened after the second login, since the page has to load and ask for its permission as the
    // manager.
    auto page = open(std::nullopt, "900003");
    ASSERT_NE(probe(page).post(), nullptr);
    // The list is left open on purpose: the picture is taken of it and the item is tapped in it.
    const Keys menu = openMenu(*page);
    EXPECT_NE(std::find(menu.begin(), menu.end(), "设置精华"), menu.end());
    const std::filesystem::path shots = VELMORA_SOURCE_DIR "/build/screenshots/tests";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(ui.snapshot((shots / "post-more-menu.png").string()));
    ASSERT_TRUE(ui.tap("设置精华"));
    // Two in all: the refused request of the visitor is still in the log as the first.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kSetFlag).size() == 2; }));
    waitUntilIdle();
    ui.settle();
    EXPECT_EQ(probe(page).menu().flags(), Keys{"精华"});

    // A new page knows only what the load brings, so the flag seen here was kept by the service
    // and not by the page that set it.
    auto again = open(std::nullopt, "900003");
    EXPECT_EQ(probe(again).menu().flags(), Keys{"精华"});
    probe(again).menu().requestFlag("900003", 2, false);
    waitUntilIdle();
    EXPECT_TRUE(probe(again).menu().flags().empty());
    // The same proof for clearing: a third page loads the post and finds no flag.
    auto third = open(std::nullopt, "900003");
    EXPECT_TRUE(probe(third).menu().flags().empty());
}

} // namespace post_menu
