/*
 * Runs a whole post page against a scripted service and checks praising, collecting, sharing, the
 * share reward and the channel record. A test queues the replies it needs, opens post 51 inside a
 * navigation controller, acts through taps or the page's parts, and then reads the requests the
 * server recorded. Those requests add up over a test, so cases in a loop compare counts or look at
 * the newest one. Login state, share counters and cached channels live outside the page and carry
 * over from one opening to the next.
 */
#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "models/posts/Post.h"
#include "postpage/page/PostViewController.h"
#include "postpage/public/PostPageActions.h"
#include "uikit/feedback/TRMTipLabel.h"
#include "uikit/screens/ScreenParts.h"
#include "web/bridge/BridgeHandler.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "core/app/CommunitySite.h"
#include "core/store/HNPShareCacher.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/ShareSheet.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "ui/AlertController.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PostPageProbe.h"

using namespace velmora::test;

namespace share_page {

// Each path serves twice: as the key under which a reply is queued and as the key for looking up
// the requests received.
constexpr const char* kPostInfo = "lbbs/post_info2";
constexpr const char* kShareUrl = "post_wap/share_post";
constexpr const char* kPraisers = "lbbs/bbs_praise_topN";
constexpr const char* kShareReward = "c/share_post";
constexpr const char* kChannel = "lbbs/bbs_info";

// Counts copies of the piece, not bytes, so repeated("山", 80) is 80 characters although it takes
// 240 bytes in UTF-8.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The first value of `key` the request sent.
std::string sent(const standin::Request& request, const std::string& key)
{
    return request.param(key);
}

// Post 51 by member 300 in channel 7, with three replies; `extra` overrides.
base::Json postInfo(base::Json extra = base::Json::object())
{
    // Three replies with ids 700 to 702, by members 400 to 402, on floors 1 to 3.
    base::Json list = base::Json::array();
    for (int i = 0; i < 3; ++i)
        list.push_back({{"reply_id", 700 + i}, {"uid", 400 + i}, {"user_name", "读者"}, {"content", "回复"},
            {"reply_time", 1767225600}, {"layer", i + 1}});
    base::Json info = {{"ret", 1}, {"post_id", 51}, {"uid", 300}, {"subject", "山里的早晨"},
        {"content", "全文"}, {"kind_id", 7}, {"post_flag", 5}, {"reply_num", 3}, {"list", list}};
    // An extra key replaces the whole value or is added if new, so a test can blank the subject or
    // set isCollect without repeating the rest.
    for (auto& [key, value] : extra.items())
        info[key] = value;
    return info;
}

class PostPageShareTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        logIn();
        // The login page is replaced by an empty controller and a counter, so a test can tell that
        // the route was taken without running a real login.
        ScreenRouter::shared().registerRoute(routes::kLogin, [this](const base::Json&) {
            ++loginsOpened;
            return std::make_shared<ui::ViewController>();
        });
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    // The reader: member 20001.
    static void logIn()
    {
        // Being logged in is a matter of this stored record, so it can be changed while a page is
        // open. Logging out writes "0" as member and session id.
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }
    static void logOut() { SQLDataBase().save({{"phone_uid", "0"}, {"session_id", "0"}}); }

    // Opens the page of post 51 (its post-info reply scripted unless the sample answers) and waits for
    // the post and the requests the load sends.
    std::shared_ptr<PostViewController> open(
        std::optional<base::Json> info = postInfo(), bool waitForAll = true)
    {
        // The reply is queued before the page exists, so the load cannot overtake it. Passing
        // nullopt queues nothing and leaves the answer to a loaded sample.
        if (info)
            server().enqueue(kPostInfo, standin::Reply::json(*info));
        postpage::PostOpening opening;
        opening.postId = "51";
        auto page = std::make_shared<PostViewController>(opening);
        // The page needs a real navigation controller, because the score badges are put on that
        // controller's view.
        navigation = std::make_shared<ui::NavigationController>(page);
        window->setRootViewController(navigation);
        ui.settle();
        // EXPECT is used because a gtest ASSERT returns without a value and cannot stand in a
        // function that returns one. Callers get the page even if the wait failed.
        EXPECT_TRUE(pumpUntil([&] { return probe(page).post() != nullptr; }));
        // For tests that hold back one of the load's replies and must act while it is still under
        // way.
        if (!waitForAll)
            return page;
        // The praisers' request is waited for first, since the service could look idle before the
        // load has sent it.
        EXPECT_TRUE(pumpUntil([&] { return !server().requests(kPraisers).empty(); }));
        waitUntilIdle();
        ui.settle();
        return page;
    }

    void settle()
    {
        // Replies first, then the views: an answer that arrives may still change what is on
        // screen.
        waitUntilIdle();
        ui.settle();
    }

    bool shows(const std::string& text) const { return ui.findText(text) != nullptr; }

    // The score toast's badges on the navigation view.
    std::vector<std::string> badges() const
    {
        // Looks only at direct subviews of the navigation view and picks them by type, so other
        // views there do not disturb the comparison.
        std::vector<std::string> out;
        for (const auto& view : navigation->view()->subviews())
            if (auto badge = std::dynamic_pointer_cast<TRMTipLabel>(view))
                out.push_back(badge->text());
        return out;
    }

    // Shares from the bottom bar and waits for the menu.
    std::shared_ptr<ui::AlertController> openShareMenu(PostViewController& page)
    {
        // Calls the bar's delegate method with the localised caption, as the handler tells its
        // buttons apart by that text. The menu can come later, because a share may first have to
        // wait for its address.
        probe(page).box().postZanAndReplyView(*probe(page).zanView(), QLLocalizable::localizedString("分享"),
            *probe(page).zanView()->shareBtn());
        EXPECT_TRUE(pumpUntil([] { return kits::ShareSheet::shared().sheet() != nullptr; }));
        return kits::ShareSheet::shared().sheet();
    }

    static long counted(const char* key)
    {
        // Returns 0 while no counter file exists. Tests compare the values before and after, since
        // the file keeps counts from earlier shares.
        const auto counters = HNPShareCacher::unarchiveListWithFileName(HNPShareCacher::kFileName);
        return counters ? base::longLongValue(*counters, key) : 0;
    }

    UIDriver ui;
    int loginsOpened = 0;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(PostPageShareTest, PraiseNeedsALoginFlipsOnSuccessAndAlwaysAsksThePraisersAgain)
{
    // selected is the button's state before the click and decides between praising and taking
    // back. toast is null where no message is checked.
    struct Case {
        const char* name;
        bool loggedIn;
        bool selected;
        base::Json answer;
        const char* action; // the praise request, or null for none
        bool selectedAfter;
        const char* toast;
    };
    // The logged-out case has to stay first: it expects that no praise request was ever sent, and
    // the cases after it send some.
    const std::vector<Case> cases = {
        {"logged out goes to the login page", false, false, nullptr, nullptr, false, nullptr},
        {"praise", true, false, {{"ret", 1}, {"msg", "点赞成功"}}, "lbbs/bbs_praise_add", true, nullptr},
        {"take back", true, true, {{"ret", 1}, {"msg", "取消成功"}}, "lbbs/bbs_praise_del", false, nullptr},
        {"refused", true, false, {{"ret", 0}, {"msg", "已经赞过了"}}, "lbbs/bbs_praise_add", false,
            "已经赞过了"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Logs in again each time, because the case before may have logged out.
        logIn();
        auto page = open();
        ASSERT_TRUE(probe(page).sharing().praiseButton() && probe(page).sharing().praiseCountLabel());
        probe(page).sharing().praiseButton()->setSelected(c.selected);
        // Logging out after the load leaves the page complete, so the missing login is met by the
        // praise click and not by the opening.
        if (!c.loggedIn)
            logOut();
        // Opening the page has already asked for the praisers, so only a request beyond this
        // number belongs to the click.
        const size_t praisersAsked = server().requests(kPraisers).size();
        const int logins = loginsOpened;
        if (c.action)
            server().enqueue(c.action, standin::Reply::json(c.answer));

        probe(page).sharing().ClickThinkGoodBtn(
            *probe(page).sharing().praiseButton(), *probe(page).sharing().praiseCountLabel());
        if (c.action) {
            // Holds for the refused praise as well: the list is asked for again whatever the
            // answer was.
            ASSERT_TRUE(pumpUntil([&] { return server().requests(kPraisers).size() > praisersAsked; }));
        }
        settle();

        EXPECT_EQ(loginsOpened - logins, c.loggedIn ? 0 : 1);
        // The button flips only on ret 1. After a refusal it keeps the state it had before the
        // click.
        EXPECT_EQ(probe(page).sharing().praiseButton()->isSelected(), c.selectedAfter);
        if (c.toast) {
            EXPECT_TRUE(shows(c.toast));
        }
        if (!c.action) {
            EXPECT_TRUE(server().requests("lbbs/bbs_praise_add").empty());
            EXPECT_EQ(server().requests(kPraisers).size(), praisersAsked);
            continue;
        }
        // Takes the newest request, as earlier cases may have used the same path.
        const auto request = server().requests(c.action).back();
        EXPECT_EQ(sent(request, "support_id"), "51");
        // The author of the post, 300, is the one praised, and the reader, 20001, the one
        // praising; mixing them up would credit the wrong member.
        EXPECT_EQ(sent(request, "be_praised_uid"), "300");
        EXPECT_EQ(sent(request, "praise_uid"), "20001");
        EXPECT_EQ(sent(request, "praise_kind"), "1");
        // Closes this page before the next case opens its own, so only one page reacts to what
        // follows.
        window->setRootViewController(nullptr);
        ui.settle();
    }
}

TEST_F(PostPageShareTest, PraisersCountTheListAndOnlySelectForTheReader)
{
    auto page = open();
    const auto load = server().requests(kPraisers).front();
    EXPECT_EQ(sent(load, "support_id"), "51");
    EXPECT_EQ(sent(load, "praise_kind"), "1");
    EXPECT_EQ(sent(load, "index"), "0");
    EXPECT_EQ(sent(load, "size"), "10");

    struct Case {
        const char* name;
        bool selectedBefore;
        base::Json reply;
        bool selectedAfter;
        const char* count;
    };
    // Ids come as numbers or as texts, and both forms must be understood.
    const base::Json others = base::Json::array({{{"uid", 300}}, {{"uid", "401"}}});
    // The reader's id is compared by value, so "020001" matches 20001. The count is the number of
    // objects in the list: of 1, "20001" and one object, one counts. A list without the reader
    // never clears the button, since a praise given on this page may be newer than the list.
    const std::vector<Case> cases = {
        {"the reader among them", false, {{"ret", 1}, {"list", {{{"uid", 300}}, {{"uid", "20001"}}}}}, true,
            "2"},
        {"the reader's id as a padded text", false, {{"ret", 1}, {"list", {{{"uid", "020001"}}}}}, true, "1"},
        {"the reader not among them", false, {{"ret", 1}, {"list", others}}, false, "2"},
        {"never deselected here", true, {{"ret", 1}, {"list", others}}, true, "2"},
        {"only objects count", false, {{"ret", 1}, {"list", {1, "20001", {{"uid", 5}}}}}, false, "1"},
        {"no list", false, {{"ret", 1}}, false, "0"},
        {"refusal changes nothing", false, {{"ret", 0}, {"list", {{{"uid", 20001}}}}}, false, "-"},
        {"transport failure changes nothing", false, {{"NSUnderlyingError", "x"}}, false, "-"},
        {"not an object", false, base::Json::array({1}), false, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe(page).sharing().praiseButton()->setSelected(c.selectedBefore);
        // A mark that no reply can produce, so an untouched label can be told from one set to 0.
        probe(page).sharing().praiseCountLabel()->setText("-");
        // The reply goes through the same typed reading as one from the service, which lets
        // malformed answers be tried without a server round trip.
        probe(page).sharing().handlePraisersReply(ActionRequest::read<postactions::FetchPraisers>(c.reply));
        EXPECT_EQ(probe(page).sharing().praiseButton()->isSelected(), c.selectedAfter);
        EXPECT_EQ(probe(page).sharing().praiseCountLabel()->text(), c.count);
    }

    // A share row made later (scrolled in, reloaded) shows the last count and the reader's praise.
    probe(page).sharing().handlePraisersReply(ActionRequest::read<postactions::FetchPraisers>(
        {{"ret", 1}, {"list", {{{"uid", 20001}}, {{"uid", 7}}, {{"uid", 8}}}}}));
    // Asking the table's source directly makes a second row, as scrolling would. It must be filled
    // from what the page remembers: three praisers with the reader among them.
    const auto shown = probe(page).ShareCell();
    auto fresh = std::dynamic_pointer_cast<PostShareTableViewCell>(
        probe(page).table().cellForRowAtIndexPath(*probe(page).tableView(), ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(fresh);
    ASSERT_NE(fresh, shown);
    EXPECT_EQ(fresh->prizeCountLabel()->text(), "3");
    EXPECT_TRUE(fresh->thinkGoodBtn()->isSelected());
    EXPECT_EQ(fresh->shareTitle, "山里的早晨");
}

TEST_F(PostPageShareTest, ASampleWithTwentyFivePraisersShowsTen)
{
    // A sample of one post whose 25 praisers include the reader.
    const std::string folder = base::tmpFolder() + "/praisers-sample";
    std::filesystem::create_directories(folder + "/posts");
    // The reader is put first, so the first ten praisers include the reader and the button becomes
    // selected.
    base::Json praisers = base::Json::array({"20001"});
    for (int i = 0; i < 24; ++i)
        praisers.push_back(std::to_string(30000 + i));
    base::Json data = {{"post",
                           {{"post_id", 51}, {"uid", 300}, {"subject", "二十五个赞"}, {"content", "正文"},
                               {"kind_id", 7}, {"praise_num", 25}}},
        {"page", {{"k_status", 1}}}, {"praisers", praisers}};
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the sample is loaded.
    std::ofstream(folder + "/posts/51.json") << data.dump();
    server().loadSample(folder);

    auto page = open(std::nullopt);
    // The page asks for ten praisers and counts the list it receives, so it shows 10 although
    // praise_num says 25. The label is checked for null first, as it may not exist until the share
    // row does.
    ASSERT_TRUE(pumpUntil([&] {
        return probe(page).sharing().praiseCountLabel()
            && probe(page).sharing().praiseCountLabel()->text() == "10";
    }));
    EXPECT_TRUE(probe(page).sharing().praiseButton()->isSelected());
    // The channel's record comes from the sample too, and is kept for the channel opener.
    EXPECT_TRUE(pumpUntil([] { return HNPCircleJumpTool::channelWithId("7") == 1; }));
}

TEST_F(PostPageShareTest, CollectAndCancelShowTheServicesWordAndMarkThePost)
{
    struct Case {
        const char* name;
        bool collected;
        const char* action;
        base::Json answer;
        const char* toast;
        bool collectedAfter;
    };
    // A successful cancel shows the fixed text 已取消收藏 in place of the service's "ok". The other
    // three cases show the service's own message.
    const std::vector<Case> cases = {
        {"collect", false, "lbbs/bbs_act_add", {{"ret", 1}, {"msg", "收藏成功"}}, "收藏成功", true},
        {"collect refused", false, "lbbs/bbs_act_add", {{"ret", 0}, {"msg", "已经收藏过了"}}, "已经收藏过了",
            false},
        {"cancel", true, "lbbs/bbs_act_del", {{"ret", 1}, {"msg", "ok"}}, "已取消收藏", false},
        {"cancel refused", true, "lbbs/bbs_act_del", {{"ret", 0}, {"msg", "取消失败了"}}, "取消失败了", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting state comes from the post record, so the test also covers the button being
        // set up from isCollect.
        auto page = open(postInfo({{"isCollect", c.collected ? 1 : 0}}));
        const auto& button = probe(page).zanView()->colloctBtn();
        ASSERT_EQ(button->isSelected(), c.collected);
        server().enqueue(c.action, standin::Reply::json(c.answer));
        ASSERT_TRUE(ui.tap(button));
        ASSERT_TRUE(pumpUntil([&] { return !server().requests(c.action).empty(); }));
        settle();
        EXPECT_TRUE(shows(c.toast));
        EXPECT_EQ(button->isSelected(), c.collectedAfter);
        // The post must agree with the button, or the next tap would send the wrong one of the two
        // requests.
        EXPECT_EQ(probe(page).post()->isCollect(), c.collectedAfter);
        const auto request = server().requests(c.action).back();
        EXPECT_EQ(sent(request, "post_id"), "51");
        EXPECT_EQ(sent(request, "uid"), "20001");
        EXPECT_EQ(sent(request, "act_kind"), "1");
        // The author's id is checked for collecting only.
        if (!c.collected) {
            EXPECT_EQ(sent(request, "owner_uid"), "300");
        }
        window->setRootViewController(nullptr);
        ui.settle();
    }
}

TEST_F(PostPageShareTest, TheCommentCountJumpsToTheRepliesAndTheSecondTapReturns)
{
    auto page = open();
    const auto& table = probe(page).tableView();
    // An offset that is neither the top nor the place of the first reply, so coming back to 12
    // proves that the position was remembered.
    table->setContentOffset({0, 12});
    const auto& button = probe(page).zanView()->replyCountBtn();
    ASSERT_TRUE(ui.tap(button));
    settle();
    EXPECT_TRUE(button->isSelected());
    // Section 1 holds the replies, so this is the first of them.
    EXPECT_EQ(table->indexPathForSelectedRow(), ui::IndexPath::forRow(0, 1));
    EXPECT_NE(table->contentOffset().y, 12);
    ASSERT_TRUE(ui.tap(button));
    settle();
    // The selected state is what makes the next tap jump again instead of returning.
    EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(table->contentOffset().y, 12);
}

TEST_F(PostPageShareTest, TheShareAddressIsAskedOncePerPageAlsoWhenAShareWaitsForIt)
{
    // The answer is held until release(), which keeps the page in the state where the address has
    // been asked for but is not known.
    auto address
        = server().hold(kShareUrl, standin::Reply::json({{"ret", 1}, {"url", "http://127.0.0.1/p/51"}}));
    auto page = open(postInfo(), false);
    // The load's request has not answered: the share waits for it instead of asking again.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kShareUrl).size() == 1; }));
    // Confirms the starting point: with an address already there, the share below would have
    // nothing to wait for.
    ASSERT_TRUE(probe(page).sharing().serviceShareUrl().empty());
    probe(page).box().postZanAndReplyView(
        *probe(page).zanView(), QLLocalizable::localizedString("分享"), *probe(page).zanView()->shareBtn());
    ui.settle();
    // No menu yet, because a share opened now would have no address to send.
    EXPECT_EQ(kits::ShareSheet::shared().sheet(), nullptr);
    address->release();
    ASSERT_TRUE(pumpUntil([] { return kits::ShareSheet::shared().sheet() != nullptr; }));
    auto sheet = kits::ShareSheet::shared().sheet();
    ASSERT_TRUE(sheet);
    // One answer serves both the waiting share and the share row.
    EXPECT_EQ(probe(page).sharing().serviceShareUrl(), "http://127.0.0.1/p/51");
    EXPECT_EQ(probe(page).ShareCell()->shareURL, "http://127.0.0.1/p/51");
    sheet->tapAction(0);
    settle();
    // A second share from the same page reuses the address it already has, so the number of
    // requests below stays at 1.
    openShareMenu(*page)->tapAction(0);
    settle();
    EXPECT_EQ(server().requests(kShareUrl).size(), 1u);
    const auto request = server().requests(kShareUrl).front();
    EXPECT_EQ(sent(request, "app_kind"), QuilTools::getApp_kind());
    EXPECT_EQ(sent(request, "post_id"), "51");
}

TEST_F(PostPageShareTest, WithoutAnAddressFromTheServiceThePostsSitePageIsShared)
{
    // The address the page falls back to is built from the site's base, the app's kind and the
    // post's id.
    const std::string site
        = CommunitySite::communitySiteBase() + "app/" + QuilTools::getApp_kindNoTolvex() + "/post/";
    struct Case {
        const char* name;
        standin::Reply reply;
    };
    const std::vector<Case> cases = {
        {"no url", standin::Reply::json({{"ret", 1}})},
        {"an empty url", standin::Reply::json({{"ret", 1}, {"url", ""}})},
        {"not a text", standin::Reply::json({{"ret", 1}, {"url", {1, 2}}})},
        {"transport failure", standin::Reply::dropped()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before opening, since the load itself asks for the address.
        server().enqueue(kShareUrl, c.reply);
        auto page = open();
        ASSERT_TRUE(pumpUntil([&] { return !probe(page).sharing().serviceShareUrl().empty(); }));
        EXPECT_EQ(probe(page).sharing().serviceShareUrl(), site + "51");
        window->setRootViewController(nullptr);
        ui.settle();
    }
    // An id from a link or a push stays one segment of the path.
    EXPECT_EQ(PostSharing::fallbackShareUrl("51"), site + "51");
    // Slashes, the question mark and the hash are escaped while dots stay, so 5/../1?x#y becomes
    // 5%2F..%2F1%3Fx%23y. Unescaped, the id could lead to another path or start a query.
    EXPECT_EQ(PostSharing::fallbackShareUrl("5/../1?x#y"), site + "5%2F..%2F1%3Fx%23y");
}

TEST_F(PostPageShareTest, TheSharedTextKeepsEightyCharactersWholeAndCutsEightyOne)
{
    const std::string address = "http://127.0.0.1/p/51";
    struct Case {
        std::string desc;
        std::string shared;
    };
    // The prefix 描述// does not count towards the limit. Length is measured in UTF-16 units: 79
    // letters and one picture of two units make 81, so that text is cut although it has only 80
    // characters.
    const std::vector<Case> cases = {
        {"", "描述//"},
        {repeated("山", 80), "描述//" + repeated("山", 80)},
        {repeated("山", 81), "描述//" + repeated("山", 80) + " " + address},
        // The 80th unit is half of a picture character: the cut keeps it whole by leaving it out.
        {repeated("a", 79) + "😀", "描述//" + repeated("a", 79) + " " + address},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PostSharing::shareText(c.desc, address), c.shared) << c.desc;
}

TEST_F(PostPageShareTest, TheMenuOffersFiveServicesAndASuccessIsCountedAndRewarded)
{
    server().enqueue(kShareUrl, standin::Reply::json({{"ret", 1}, {"url", "http://127.0.0.1/p/51"}}));
    // An empty subject makes the title fall back to 标题, and 81 characters of content are one more
    // than the shared text keeps.
    auto page = open(postInfo({{"subject", ""}, {"content", repeated("溪", 81)}}));
    // The share row carries the same data.
    EXPECT_EQ(probe(page).ShareCell()->shareTitle, "标题");
    // The row holds the bare cut text; the menu's share puts 描述// in front of the same text, as
    // checked further down.
    EXPECT_EQ(probe(page).ShareCell()->shareDesc, repeated("溪", 80) + " http://127.0.0.1/p/51");

    auto sheet = openShareMenu(*page);
    ASSERT_TRUE(sheet);
    std::vector<std::string> captions;
    for (const auto& action : sheet->actions())
        captions.push_back(action->title);
    // The order matters beyond looks: tests pick a service by its index, so tapAction(2) is QQ.
    // Cancel comes last.
    EXPECT_EQ(
        captions, (std::vector<std::string>{"微信好友", "微信朋友圈", "QQ", "QQ空间", "新浪微博", "取消"}));
    EXPECT_EQ(sheet->title(), "分享话题");

    // Even a refused reward shows what the service sent.
    server().enqueue(kShareReward, standin::Reply::json({{"ret", 0}, {"point", 5}, {"exp", "3"}}));
    // Read before the tap, because the counter may already hold earlier shares.
    const long qqBefore = counted("qq_share");
    sheet->tapAction(2);
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kShareReward).empty(); }));
    settle();
    EXPECT_EQ(counted("qq_share") - qqBefore, 1);
    // What the sheet was really given, so this covers the path from the page's data to the
    // platform call.
    const auto& shared = kits::ShareSheet::shared().lastShared();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->title, "标题");
    EXPECT_EQ(shared->url, "http://127.0.0.1/p/51");
    EXPECT_EQ(shared->content, "描述//" + repeated("溪", 80) + " http://127.0.0.1/p/51");
    EXPECT_EQ(shared->imageName, "test22.jpg");
    EXPECT_EQ(shared->mediaType, kits::ShareContent::MediaType::Link);
    const auto& options = kits::ShareSheet::shared().lastOptions();
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->qqButtonHidden && options->wxSessionButtonHidden && options->wxTimelineButtonHidden);
    EXPECT_FALSE(options->autoEditorKeyboard);
    EXPECT_EQ(options->authViewStyle, 2);

    const auto reward = server().requests(kShareReward).front();
    // The flag comes from the post's post_flag and the channel from its kind_id; the uid is the
    // reader's, while post_uid is the author's.
    const std::map<std::string, std::string> expected
        = {{"uid", "20001"}, {"app_kind", QuilTools::getApp_kind()}, {"kind_id", "7"}, {"post_id", "51"},
            {"post_uid", "300"}, {"flag", "5"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(sent(reward, key), value) << key;
    // The badges appear one after another, 1.5 seconds apart: the success, then 5 points, then 3
    // of experience. The reply had ret 0 and gave exp as a text, and neither stops them.
    EXPECT_EQ(badges(), (std::vector<std::string>{"分享成功"}));
    advance(1.5);
    EXPECT_EQ(badges(), (std::vector<std::string>{"积分 +5"}));
    advance(1.5);
    EXPECT_EQ(badges(), (std::vector<std::string>{"经验值 +3"}));
    // Lets the last badge run out before the test ends.
    advance(3);
}

TEST_F(PostPageShareTest, AFailedShareSaysWhyAndCountsNothing)
{
    auto page = open();
    // The sheet's message is shown after the words 分享失败, so the reader learns the reason given by
    // the platform.
    kits::ShareSheet::shared().scriptResult(kits::ShareSheet::State::Fail, "未安装客户端");
    const long before = counted("wx_share");
    openShareMenu(*page)->tapAction(0);
    settle();
    EXPECT_TRUE(shows("分享失败:未安装客户端"));
    EXPECT_EQ(counted("wx_share"), before);
    // Reward and counter both belong to a successful share; asking for the reward here would pay
    // for a share that never went out.
    EXPECT_TRUE(server().requests(kShareReward).empty());

    // A cancelled one says nothing.
    kits::ShareSheet::shared().scriptResult(kits::ShareSheet::State::Cancel);
    // Takes the second service, so the cancel is seen on a path other than the failure above.
    openShareMenu(*page)->tapAction(1);
    settle();
    EXPECT_TRUE(server().requests(kShareReward).empty());
}

TEST_F(PostPageShareTest, TheShareRewardShowsAnyServiceAnswerAndIgnoresATransportFailure)
{
    auto page = open();
    struct Case {
        const char* name;
        base::Json reply;
        std::vector<std::string> first;
        std::vector<std::string> later;
    };
    // A badge for points or experience needs a value above 0. A missing value, an object or null
    // yields none, yet the success badge still shows. A reply with NSUnderlyingError is a
    // transport failure and shows nothing at all.
    const std::vector<Case> cases = {
        {"points and experience", {{"ret", 1}, {"point", "2"}, {"exp", 4}}, {"分享成功"}, {"积分 +2"}},
        {"missing as 0", {{"ret", 1}}, {"分享成功"}, {}},
        {"transport failure", {{"NSUnderlyingError", "timeout"}}, {}, {}},
        {"hostile values", {{"ret", {1}}, {"point", {{"a", 1}}}, {"exp", nullptr}}, {"分享成功"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Handed over directly, so no share has to be made and the badges checked come from this
        // reply alone.
        probe(page).sharing().handleShareRewardReply(ActionRequest::read<postactions::ReportShare>(c.reply));
        EXPECT_EQ(badges(), c.first);
        advance(1.5);
        EXPECT_EQ(badges(), c.later);
        // Long enough for a third badge, such as the 4 of experience in the first case, to come
        // and go before the next case.
        advance(5);
    }
}

TEST_F(PostPageShareTest, TheShareRowsOwnSharesAreToasted)
{
    auto page = open();
    // Called as the share row would call its delegate. That interface passes only a yes or no, so
    // the failure text is a fixed one.
    probe(page).sharing().showHUD(true);
    EXPECT_TRUE(shows("分享成功"));
    // The first toast must be gone before the second is looked for.
    advance(3);
    probe(page).sharing().showHUD(false);
    EXPECT_TRUE(shows("分享失败:未安装客户端或版本过低"));
}

TEST_F(PostPageShareTest, HidingTheShareRowNeedsTheFlag)
{
    auto page = open();
    const auto& table = probe(page).tableView();
    // The web bridge finds the sharing part through the page.
    auto* hiding = screenRole<web::BridgeShareHiding>(page.get());
    // Also rules out null, as hiding is dereferenced on the next line.
    ASSERT_EQ(hiding, &probe(page).sharing());
    // The flag has not been set, so this call must change nothing and the row keeps its 50 points.
    hiding->hideShareCell();
    settle();
    EXPECT_FALSE(probe(page).isShareCellHidden());
    EXPECT_EQ(table->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 50);

    hiding->setHideShare(true);
    hiding->hideShareCell();
    settle();
    EXPECT_TRUE(probe(page).isShareCellHidden());
    // Below 1 and not exactly 0, so a hidden row may keep a tiny height.
    EXPECT_LT(table->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 1);
    ASSERT_TRUE(probe(page).ShareCell());
    // The cell is hidden as well as flattened, since a row without height could still draw its
    // content outside its bounds.
    EXPECT_TRUE(probe(page).ShareCell()->isHidden());
}

TEST_F(PostPageShareTest, TheChannelRecordIsCachedOnlyWhenTheServiceGaveIt)
{
    struct Case {
        const char* name;
        standin::Reply reply;
        long cached;
    };
    // The cached value is the record's k_status, and -1 means that nothing is cached. The
    // successful case comes last, because a cached channel is not asked for again and a later case
    // would wait in vain.
    const std::vector<Case> cases = {
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "频道不存在"}}), -1},
        {"transport failure", standin::Reply::dropped(), -1},
        {"given", standin::Reply::json({{"ret", 1}, {"kind_id", 7}, {"k_status", 64}}), 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t asked = server().requests(kChannel).size();
        server().enqueue(kChannel, c.reply);
        // The returned page can be ignored here: the navigation controller keeps it alive.
        open();
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kChannel).size() > asked; }));
        settle();
        EXPECT_EQ(HNPCircleJumpTool::channelWithId("7"), c.cached);
        const auto request = server().requests(kChannel).back();
        // The channel is asked for by the post's kind_id, on behalf of the reader.
        EXPECT_EQ(sent(request, "id"), "7");
        EXPECT_EQ(sent(request, "uid"), "20001");
        window->setRootViewController(nullptr);
        ui.settle();
    }
    // A cached channel is not asked for again.
    const size_t asked = server().requests(kChannel).size();
    // The record from the last case is still cached although its page is closed, so the cache does
    // not belong to a page.
    open();
    EXPECT_EQ(server().requests(kChannel).size(), asked);
}

} // namespace share_page
