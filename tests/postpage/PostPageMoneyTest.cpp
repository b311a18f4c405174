/*
 * Drives a post page against a scripted server and checks what it does with money: who rewarded
 * the post, rewarding it, buying it, and paying an order already held. A test stores the reader,
 * queues replies, then opens the page, because the page asks for its data as soon as it is pushed.
 * It then taps buttons or calls the page's money part through the probe, and compares header,
 * toasts and recorded requests. The login record, the screen router and the purchase tool are
 * shared beyond a single page, so tests set the values they depend on themselves.
 */
#include "PostPageFixture.h"
#include "support/UIDriver.h"

#include "channels/public/ChannelsScreens.h"
#include "models/certification/applyModel.h"
#include "models/posts/Post.h"
#include "postpage/page/PostViewController.h"
#include "postpage/public/PostPageActions.h"
#include "uikit/screens/ScreenParts.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/KRVStaticUtil.h"
#include "wallet/public/GZPurchaseTool.h"
#include "wallet/public/GZPurchaseToolPage.h"
#include "wallet/public/HNPTradeWindow.h"
#include "wallet/public/WalletScreens.h"
#include "web/Routes.h"
#include "web/routes/WalletRoutes.h"

#include "base/JsonValue.h"
#include "core/app/CommunityCurrency.h"
#include "core/crypto/Base64.h"
#include "core/crypto/krmsg.h"
#include "core/store/SQLDataBase.h"
#include "core/util/Amount.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/Analytics.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace post_page_money {

// Replies are queued and requests are counted under these same strings. A check that a route got
// no request proves something only while the string matches the one the page asks.
constexpr const char* kPostInfo = "lbbs/post_info2";
constexpr const char* kRewardList = "/wallet/reward/reward_list";
constexpr const char* kAccount = "/wallet/user/account_info";
constexpr const char* kCreate = "/wallet/transaction/create_order";
constexpr const char* kPayment = "/wallet/transaction/payment";
// The label's text before a reward list has been accepted. Finding it again after a bad reply
// shows that the reply was not applied.
constexpr const char* kIdleLabel = "觉得我说得好，请随意打赏。";

// Post 51 by member 20001 in channel 7.
base::Json postInfo(base::Json extra = base::Json::object())
{
    // The base post has no "k_status", price or purchase flag, so it is neither a paid nor a
    // certification post until a test adds those keys.
    base::Json info = {{"ret", 1}, {"post_id", 51}, {"uid", 20001}, {"user_name", "林小溪"},
        {"subject", "山里的早晨"}, {"content", "全文"}, {"content_simple", "预览"}, {"kind_id", 7},
        {"reply_num", 0}, {"list", base::Json::array()}};
    // Replaces or adds top-level keys and leaves the others as they are. A nested value in `extra`
    // replaces the old one whole and is not merged into it.
    for (auto& [key, value] : extra.items())
        info[key] = value;
    return info;
}

// The uid travels as a number although the page keeps it as text: rewarder(2) gives uid 2, name
// "读者2" and image 1002, and the header later reports "2".
base::Json rewarder(long uid)
{
    return {{"uid", uid}, {"user_name", "读者" + std::to_string(uid)}, {"img_id", uid + 1000}};
}

// The record a wallet request carries enciphered in "data"; null when it does not decipher.
base::Json record(const standin::Request& request)
{
    // Text that deciphers but is not JSON also ends as null, so a garbled request fails the field
    // comparisons just as an undecipherable one does.
    auto text = krmsg().decryptUseDES(Base64::decodeString(request.param("data")));
    return text ? base::parseJson(*text).value_or(base::Json()) : base::Json();
}

class PostPageMoneyTest : public PostPageFixture {
protected:
    // The reader: member 20002, logged in unless `loggedIn` is false.
    static void reader(bool loggedIn = true, const std::string& uid = "20002")
    {
        // An empty phone is what makes the reader logged out here; uid and session stay filled in.
        // The assertion leaves just this helper, so a failed save is reported while the calling
        // test runs on.
        ASSERT_TRUE(SQLDataBase().save(
            {{"phone_uid", uid}, {"session_id", "s1"}, {"phone", loggedIn ? "13800000000" : ""}}));
    }

    // Pushes a post page and waits for its post-info reply and, when it asks for one, the reward list.
    std::shared_ptr<PostViewController> open(base::Json info, base::Json rewards = nullptr,
        const std::function<void(postpage::PostOpening&)>& opened = {})
    {
        // Both replies have to be queued before the push, since the page sends its first request
        // while opening.
        server().enqueue(kPostInfo, standin::Reply::json(info));
        // Null means the page is expected not to ask for rewards. A refusal such as {"ret": 0} is
        // not null and is queued like any other reply.
        if (!rewards.is_null())
            server().enqueue(kRewardList, standin::Reply::json(rewards));
        auto page = pushPage("51", opened);
        // A fatal assertion cannot be used in a function that returns a value, so a page that
        // never loads is reported here and still handed back. The idle wait after it covers the
        // reward request, which follows the post info.
        EXPECT_TRUE(pumpUntil([&] { return probe(page).post() != nullptr; }));
        waitUntilIdle();
        ui.settle();
        return page;
    }

    // The reward sheet on show, or null.
    static std::shared_ptr<ui::ViewController> rewardSheet()
    {
        // The trade window holds the sheet as the first controller of a navigation controller.
        // Anything else in the window, or an empty stack, counts as no sheet.
        auto navigationOfSheet = std::dynamic_pointer_cast<ui::NavigationController>(
            HNPTradeWindow::shareWindow()->noDellocVcForTesting());
        if (!navigationOfSheet || navigationOfSheet->viewControllers().empty())
            return nullptr;
        auto sheet = navigationOfSheet->viewControllers().front();
        // Asking the router which screen this is works for the wallet's own sheet and for a plain
        // controller that a test registers under the same route.
        return ScreenRouter::isScreen(sheet, routes::kRewardSheet) ? sheet : nullptr;
    }

    void tapPrize(PostViewController& page)
    {
        ASSERT_TRUE(ui.tap(probe(page).postView()->prizeBtn()));
        ui.settle();
    }

    bool shows(const std::string& text) { return ui.findText(text) != nullptr; }

    // Counts the login pages the page opens.
    int loginPages = 0;
    // Registering replaces the real login screen with a bare controller. The handler keeps `this`
    // inside the shared router, so it may run only while this test object lives.
    void countLoginPages()
    {
        ScreenRouter::shared().registerRoute(routes::kLogin, [this](const base::Json&) {
            ++loginPages;
            return std::make_shared<ui::ViewController>();
        });
    }
};

// ---- The rewarders ----

TEST_F(PostPageMoneyTest, RewardListFillsTheHeadersRewardersCountAndLabel)
{
    reader();
    auto page = open(postInfo(),
        {{"ret", 1}, {"count", 12}, {"list", base::Json::array({rewarder(1), rewarder(2), rewarder(3)})}});

    const auto sent = server().requests(kRewardList);
    ASSERT_EQ(sent.size(), 1u);
    // The uid sent is the author's, 20001, and not that of the reader, 20002.
    EXPECT_EQ(sent[0].param("uid"), "20001");
    EXPECT_EQ(sent[0].param("post_id"), "51");
    EXPECT_EQ(sent[0].param("app_kind"), QuilTools::getApp_kind());

    const auto& header = probe(page).postView();
    // Fatal, because the next line indexes the list and must not run on a shorter one.
    ASSERT_EQ(header->rewarders().list.size(), 3u);
    EXPECT_EQ(header->rewarders().list[1]->uid, "2");
    EXPECT_EQ(header->rewarders().count, 12);
    // The reply says 12 but lists three people. The label follows the length of the list, while
    // the reported count is kept beside it unchanged.
    EXPECT_EQ(header->prizeUserLabel()->text(), "3人打赏");
    EXPECT_EQ(header->prizeListArrM().size(), 3u);
}

TEST_F(PostPageMoneyTest, AnApplicationsPageShowsItsReasonInsteadOfTheCount)
{
    reader();
    auto page = open(postInfo(), {{"ret", 1}, {"count", 2}, {"list", base::Json::array({rewarder(1)})}},
        [](postpage::PostOpening& p) {
            p.opproveModel = applyModel::modelWithdict({{"reason", "资料齐全"}, {"auth_status", 0}});
        });
    // The reason given by the opener wins over "1人打赏", yet the rewarders are still stored, as the
    // next check shows.
    EXPECT_EQ(probe(page).postView()->prizeUserLabel()->text(), "资料齐全");
    EXPECT_EQ(probe(page).postView()->rewarders().list.size(), 1u);
}

// On a certification post the label under the reward button tells the review; a notice counts.
TEST_F(PostPageMoneyTest, ACertificationPostsRewardersKeepTheReviewInTheLabel)
{
    reader();
    // This stored value lives outside the page, so it is set to a known one before the label is
    // judged.
    KRVStaticUtil::setStoredUserPm(0);
    const base::Json rewards = {{"ret", 1}, {"count", 1}, {"list", base::Json::array({rewarder(1)})}};
    auto page = open(postInfo({{"k_status", 128}, {"auth_status", 2}, {"auth_reason", "证书过期"}}), rewards);
    EXPECT_EQ(probe(page).postView()->prizeUserLabel()->text(), "证书过期");
    EXPECT_EQ(probe(page).postView()->rewarders().list.size(), 1u);

    // The status is again 128, but the opener marks the post as a notice and the reply has no
    // reason, so the label goes back to counting the list.
    page = open(postInfo({{"k_status", 128}}), rewards, [](postpage::PostOpening& p) { p.affiche = true; });
    EXPECT_EQ(probe(page).postView()->prizeUserLabel()->text(), "1人打赏");
}

// No reward reply is queued for this page. open() waits until the traffic is idle, so a request
// that did go out would have been recorded by the time of the check.
TEST_F(PostPageMoneyTest, PaidChannelsAskNoRewardList)
{
    reader();
    open(postInfo({{"k_status", 64}, {"is_purchase", 0}, {"pay_value", 200}}));
    EXPECT_TRUE(server().requests(kRewardList).empty());
}

TEST_F(PostPageMoneyTest, HostileRewardListRepliesLeaveTheHeaderAsItWas)
{
    reader();
    auto page = open(postInfo(), {{"ret", 0}});
    const auto& header = probe(page).postView();
    // Three replies are not objects, one refuses with "ret" 0 and one has no "ret" at all. The
    // last two carry a usable rewarder, which shows that the list is ignored unless "ret" grants
    // it.
    const std::vector<base::Json> replies = {
        nullptr,
        base::Json::array({1, 2}),
        "ok",
        {{"ret", 0}, {"count", 5}, {"list", base::Json::array({rewarder(1)})}},
        {{"msg", "no ret"}, {"list", base::Json::array({rewarder(1)})}},
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.dump());
        // The reply is read into its typed form and handed straight to the handler, with no
        // request involved, so shapes can be tried in a row on one page.
        probe(page).money().handleRewardListReply(ActionRequest::read<postactions::FetchRewardList>(reply));
        EXPECT_TRUE(header->rewarders().list.empty());
        EXPECT_EQ(header->rewarders().count, 0);
        EXPECT_EQ(header->prizeUserLabel()->text(), kIdleLabel);
    }
    // Odd items and counts are read leniently, never trusted as they stand.
    probe(page).money().handleRewardListReply(ActionRequest::read<postactions::FetchRewardList>(
        {{"ret", "1"}, {"count", "x"}, {"list", base::Json::array({7, nullptr, rewarder(4), "a"})}}));
    // The text "1" passes as a granted "ret", the count "x" reads as 0, and of the four items just
    // rewarder(4) is an object that can be kept. The label therefore says one although the count
    // is 0.
    EXPECT_EQ(header->rewarders().list.size(), 1u);
    EXPECT_EQ(header->rewarders().count, 0);
    EXPECT_EQ(header->prizeUserLabel()->text(), "1人打赏");
    // A granted reply whose list is not an array counts as an empty list. It replaces the rewarder
    // stored a moment ago, and the label reads "0人打赏" instead of returning to the idle text.
    probe(page).money().handleRewardListReply(
        ActionRequest::read<postactions::FetchRewardList>({{"ret", 1}, {"list", "not a list"}}));
    EXPECT_TRUE(header->rewarders().list.empty());
    EXPECT_EQ(header->prizeUserLabel()->text(), "0人打赏");
}

TEST_F(PostPageMoneyTest, RewardTransportFailureChangesNothing)
{
    reader();
    server().enqueue(kPostInfo, standin::Reply::json(postInfo()));
    server().enqueue(kRewardList, standin::Reply::json({{"error", "x"}}, 500));
    auto page = std::make_shared<PostViewController>(opening("51"));
    navigation = std::make_shared<ui::NavigationController>(page);
    window->setRootViewController(navigation);
    ui.settle();
    // Waits until the reward request has really gone out. Otherwise the untouched header below
    // could merely mean that the page had not asked yet.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kRewardList).empty(); }));
    waitUntilIdle();
    ui.settle();
    EXPECT_TRUE(probe(page).postView()->rewarders().list.empty());
    EXPECT_EQ(probe(page).postView()->prizeUserLabel()->text(), kIdleLabel);
}

// ---- The reward button ----

TEST_F(PostPageMoneyTest, RewardButtonRefusesOwnAndAnonymousPostsAndAsksVisitorsToLogIn)
{
    struct Case {
        const char* name;
        bool loggedIn;
        const char* readerUid;
        base::Json extra;
        const char* toast; // nullptr: none
        int loginPages;
    };
    // The third case fixes the order of the checks: a logged-out reader on an anonymous post gets
    // the toast and no login page, so anonymity is tested before the login.
    const Case cases[] = {
        {"own post", true, "20001", base::Json::object(), "不能给自己打赏", 0},
        {"anonymous post", true, "20002", {{"is_nm", 1}}, "不可给匿名用户打赏", 0},
        {"anonymous post, logged out", false, "20002", {{"is_nm", 1}}, "不可给匿名用户打赏", 0},
        {"logged out", false, "20002", base::Json::object(), nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        advance(2); // the toasts of the case before are gone
        countLoginPages();
        // The counter belongs to the test object and would carry the login page of one case into
        // the next.
        loginPages = 0;
        server().clearRequests();
        reader(c.loggedIn, c.readerUid);
        auto page = open(postInfo(c.extra), {{"ret", 1}, {"list", base::Json::array()}});
        tapPrize(*page);
        waitUntilIdle();
        if (c.toast) {
            EXPECT_TRUE(shows(c.toast));
        }
        EXPECT_EQ(loginPages, c.loginPages);
        EXPECT_TRUE(server().requests(kAccount).empty());
        EXPECT_EQ(rewardSheet(), nullptr);
    }
}

TEST_F(PostPageMoneyTest, ReviewablePostsOfCertificationChannelsAskNoAccount)
{
    reader();
    // The post's "pm" and the opener's certification flag together turn the tap away from
    // rewarding, even though the reader is logged in and is not the author.
    auto page = open(postInfo({{"pm", 1}}), {{"ret", 1}, {"list", base::Json::array()}},
        [](postpage::PostOpening& p) { p.opproveChannel = true; });
    tapPrize(*page);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kAccount).empty());
    EXPECT_EQ(rewardSheet(), nullptr);
}

TEST_F(PostPageMoneyTest, RewardButtonRestsDuringTheAccountRequestThenShowsTheSheet)
{
    std::vector<wallet::RewardSheetParams> sheets;
    // Puts a recorder in place of the sheet, so the test can compare the parameters the page hands
    // over without depending on the sheet's own display.
    ScreenRouter::shared().registerRoute(
        wallet::kRewardSheetRoute, [&](const wallet::RewardSheetParams& params) {
            sheets.push_back(params);
            return std::make_shared<ui::ViewController>();
        });
    reader();
    CommunityCurrency::shared().GiftName = "金币";
    auto page = open(postInfo(), {{"ret", 1}, {"list", base::Json::array()}});
    // The reply is held back so the test can look at the page while the account request is still
    // running. Queued normally, it could arrive before the button is seen disabled.
    auto account = server().hold(kAccount,
        standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"currency_type", "1"}, {"sum", "1280.50"}}));
    tapPrize(*page);
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kAccount).empty(); }));
    const auto& prize = probe(page).postView()->prizeBtn();
    EXPECT_FALSE(prize->isUserInteractionEnabled());
    EXPECT_EQ(kits::Analytics::shared().count(kits::Analytics::Kind::Event, "click_event"), 1u);

    const auto sent = server().requests(kAccount).front();
    EXPECT_EQ(sent.param("currency_type"), "1");
    EXPECT_EQ(sent.param("app_kind"), QuilTools::getApp_kind());

    // Lets the held reply through. The button must work again once the sheet is up, not just after
    // a failure.
    account->release();
    ASSERT_TRUE(pumpUntil([&] { return rewardSheet() != nullptr; }));
    ui.settle();
    EXPECT_TRUE(prize->isUserInteractionEnabled());
    ASSERT_EQ(sheets.size(), 1u);
    const wallet::RewardSheetParams& sheet = sheets[0];
    EXPECT_EQ(sheet.rate, CommunityCurrency::getGiftRate());
    EXPECT_EQ(sheet.toUid, "20001");
    EXPECT_EQ(sheet.toName, "林小溪");
    EXPECT_EQ(sheet.kindId, "7");
    EXPECT_EQ(sheet.postId, "51");
    EXPECT_EQ(sheet.currencyId, "3");
    EXPECT_EQ(sheet.orderName, "山里的早晨");
    EXPECT_EQ(sheet.postTitle, "山里的早晨");
    // The balance is compared in hundredths: the text "1280.50" becomes 128050 units.
    EXPECT_EQ(sheet.balance, Money::fromUnits(128050));
    EXPECT_EQ(sheet.orderAlipayFrom, "3");
    EXPECT_EQ(sheet.payOrderAlipayFrom, "8");
    EXPECT_EQ(sheet.from.lock(), page);

    // The wallet's own sheet over the page.
    HNPTradeWindow::hide();
    // Gives the window time to let go of the first sheet. If it were still held, the wait for the
    // second one would succeed at once.
    advance(1);
    // Registers the wallet's real sheet over the recorder above, so the second tap shows the
    // actual screen.
    wallet::registerScreens();
    server().enqueue(kAccount,
        standin::Reply::json({{"ret", 1}, {"currency_id", "3"}, {"currency_type", "1"}, {"sum", "1280.50"}}));
    tapPrize(*page);
    ASSERT_TRUE(pumpUntil([&] { return rewardSheet() != nullptr; }));
    advance(0.5); // the sheet slides up
    ui.settle();
    EXPECT_TRUE(shows("选择打赏金额"));

    const std::filesystem::path shots = VELMORA_SOURCE_DIR "/build/screenshots/tests";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(ui.snapshot((shots / "post-reward-sheet.png").string()));
}

TEST_F(PostPageMoneyTest, AFailedOrRefusedAccountRequestFreesTheButtonAndShowsNothing)
{
    reader();
    // Covers an HTTP error, a lost connection, a refusal in a well-formed reply, and JSON that
    // breaks off.
    const std::vector<standin::Reply> replies = {
        standin::Reply::json({{"error", "x"}}, 500),
        standin::Reply::dropped(),
        standin::Reply::json({{"ret", 0}, {"msg", "请先登录"}}),
        standin::Reply::text("[1,2", "application/json"),
    };
    auto page = open(postInfo(), {{"ret", 1}, {"list", base::Json::array()}});
    // All replies go to one page, so each later pass also proves that the button still sends a
    // request after the failure before it.
    for (size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE(i);
        server().enqueue(kAccount, replies[i]);
        tapPrize(*page);
        // Requests are not cleared between passes, so the expected total grows: the third pass,
        // with i at 2, waits for three.
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kAccount).size() == i + 1; }));
        waitUntilIdle();
        ui.settle();
        EXPECT_TRUE(probe(page).postView()->prizeBtn()->isUserInteractionEnabled());
        EXPECT_EQ(rewardSheet(), nullptr);
    }
}

TEST_F(PostPageMoneyTest, AFinishedRewardLoadsTheRewardersAgain)
{
    reader();
    auto page = open(postInfo(), {{"ret", 1}, {"list", base::Json::array()}});
    // open() has used up the first list reply; this second one answers the reload that follows the
    // payment.
    server().enqueue(kRewardList,
        standin::Reply::json({{"ret", 1}, {"count", 1}, {"list", base::Json::array({rewarder(20002)})}}));
    // The purchase tool finds the money part through the page.
    EXPECT_EQ(screenRole<GZPurchaseToolPage>(page.get()), &probe(page).money());
    auto tool = GZPurchaseTool::defaultManager();
    // The tool is a shared instance, so the page and the kind of purchase must both be set before
    // the payment reply is fed in.
    tool->setVc(page);
    tool->PostChannelType = GZPurchaseTool::kRewardPost;
    tool->paymentReply(walletactions::PaymentAnswer::of({{"ret", 1}}));
    advance(1.1);
    ASSERT_TRUE(pumpUntil([&] { return probe(page).postView()->rewarders().list.size() == 1; }));
    // One request came from opening the page and one from the finished reward. A third would mean
    // the reload ran twice.
    EXPECT_EQ(server().requests(kRewardList).size(), 2u);
}

// ---- Buying ----

TEST_F(PostPageMoneyTest, TheOrderCarriesTheTenKeysOfThePost)
{
    reader();
    struct Case {
        const char* name;
        base::Json extra;
        std::string kindId;
        const char* channelType;
        int currency;
        const char* price;
    };
    // Status 64 selects the points channel with currency 1, and 32 the money channel with currency
    // 2. Prices always leave with two decimals, whether they arrive as a number or as text: "9.9"
    // becomes "9.90".
    const Case cases[] = {
        {"points post", {{"k_status", 64}, {"pay_value", 200}}, "7", "isBuyGiftPostChannel", 1, "200.00"},
        {"money post, a price in tenths", {{"k_status", 32}, {"pay_value", "9.9"}}, "7",
            "isBuyMoneyPostChannel", 2, "9.90"},
        {"no channel from the opener", {{"k_status", 64}, {"pay_value", 12.5}}, "", "isBuyGiftPostChannel", 1,
            "12.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open(postInfo(c.extra), nullptr, [&](postpage::PostOpening& p) { p.kindId = c.kindId; });
        const base::Json order = probe(page).money().buyOrderParameters();
        std::vector<std::string> keys;
        for (const auto& [key, value] : order.items())
            keys.push_back(key);
        // The keys are compared as a sequence, so their order in the order record counts as well
        // as their names.
        EXPECT_EQ(keys,
            (std::vector<std::string>{"postId", "to_uid", "userName", "buyPrice", "title", "kindId",
                "PostChannelType", "currency_type", "action", "pingdao_id"}));
        EXPECT_EQ(order["postId"], "51");
        EXPECT_EQ(order["to_uid"], "20001");
        EXPECT_EQ(order["userName"], "林小溪");
        EXPECT_EQ(order["buyPrice"], c.price);
        EXPECT_EQ(order["title"], "山里的早晨");
        // This is the channel the opener passed, while "pingdao_id" below comes from the post
        // itself. In the last case the first is empty and the second is still 7.
        EXPECT_EQ(order["kindId"], c.kindId);
        EXPECT_EQ(order["PostChannelType"], c.channelType);
        EXPECT_EQ(order["currency_type"], c.currency);
        EXPECT_EQ(order["action"], "post_pay");
        EXPECT_EQ(order["pingdao_id"], 7);
    }
}

TEST_F(PostPageMoneyTest, BuyTapOrdersOnceWithinTheRestAndAgainAfterIt)
{
    reader();
    auto page = open(postInfo({{"k_status", 64}, {"is_purchase", 0}, {"pay_value", 9.9}}));
    server().enqueue(kCreate, standin::Reply::json({{"ret", 0}, {"msg", "积分不足"}}));
    auto buy = probe(page).postView()->buyPostBtn();
    ASSERT_TRUE(ui.tap(buy));
    EXPECT_FALSE(buy->isUserInteractionEnabled());
    // The result of the second tap is not checked, since a resting button may refuse it. What
    // matters is the single request counted below.
    ui.tap(buy);
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kCreate).empty(); }));
    waitUntilIdle();
    ui.settle();
    EXPECT_TRUE(shows("积分不足"));
    EXPECT_EQ(server().requests(kCreate).size(), 1u);

    const base::Json sent = record(server().requests(kCreate).front());
    EXPECT_EQ(sent["post_id"], "51");
    EXPECT_EQ(sent["to_uid"], "20001");
    // In a points channel the amount sent is whole and cut, not rounded: 9.9 goes out as "9". The
    // money channel in the next test keeps its decimals.
    EXPECT_EQ(sent["money"], "9");
    // Empty because this page was opened without a channel; the post's own "kind_id" of 7 is not
    // used in its place.
    EXPECT_EQ(sent["kind_id"], "");
    EXPECT_EQ(sent["action"], "post_pay");
    EXPECT_EQ(GZPurchaseTool::defaultManager()->Vc(), page);

    // The two steps bracket the rest: the button is still off after 1.4 seconds and on again after
    // 1.6.
    advance(1.4);
    EXPECT_FALSE(buy->isUserInteractionEnabled());
    advance(0.2);
    EXPECT_TRUE(buy->isUserInteractionEnabled());
}

TEST_F(PostPageMoneyTest, TheOrderCarriesTheExactPriceToTheFen)
{
    reader();
    struct Case {
        const char* payValue; // JSON text
        const char* buyPrice; // in the order the buy button hands on
        const char* money; // in the order sent to the wallet; null: none is sent
    };
    // 16777217 is the first whole number a 32-bit float cannot hold, 0.29 times 100 falls just
    // under 29 in a double, and 92233720368547758.07 is the largest signed 64-bit count of
    // hundredths. Too fine a value (1.005), too large a one (1e17) and plain text become "0.00". A
    // negative price keeps its value in the order record but, like zero, is not sent to the
    // wallet.
    const Case cases[] = {
        {"19.99", "19.99", "19.99"},
        {"1e2", "100.00", "100.00"},
        {R"("3.10")", "3.10", "3.10"},
        {"16777217", "16777217.00", "16777217.00"},
        {R"("92233720368547758.07")", "92233720368547758.07", "92233720368547758.07"},
        {"0.29", "0.29", "0.29"},
        {"0.1", "0.10", "0.10"},
        {"-3", "-3.00", nullptr},
        {"1.005", "0.00", nullptr},
        {"1e17", "0.00", nullptr},
        {R"("abc")", "0.00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payValue);
        // The cases share one server, so an order left over from the case before would satisfy the
        // wait below.
        server().clearRequests();
        auto page = open(postInfo(
            {{"k_status", 32}, {"is_purchase", 0}, {"pay_value", base::parseJson(c.payValue).value()}}));
        EXPECT_EQ(probe(page).money().buyOrderParameters()["buyPrice"], c.buyPrice);
        // Queued just for cases that send an order; an unused reply would otherwise wait and
        // answer a later case.
        if (c.money)
            server().enqueue(kCreate, standin::Reply::json({{"ret", 0}, {"msg", "余额不足"}}));
        ASSERT_TRUE(ui.tap(probe(page).postView()->buyPostBtn()));
        if (c.money) {
            ASSERT_TRUE(pumpUntil([&] { return !server().requests(kCreate).empty(); }));
            const base::Json sent = record(server().requests(kCreate).front());
            EXPECT_EQ(sent["money"], c.money);
            EXPECT_EQ(sent["currency_type"], "2");
        } else {
            waitUntilIdle();
            ui.settle();
            EXPECT_TRUE(shows("交易状态异常"));
            EXPECT_TRUE(server().requests(kCreate).empty());
        }
        waitUntilIdle();
        // The toast goes before the next post opens.
        advance(3);
        ui.settle();
    }
}

TEST_F(PostPageMoneyTest, BuyTapWithoutALoginOrAChannelThatSellsOrdersNothing)
{
    countLoginPages();
    reader(false);
    auto page = open(postInfo({{"k_status", 64}, {"is_purchase", 0}, {"pay_value", 200}}));
    auto buy = probe(page).postView()->buyPostBtn();
    // Calls the tap handler directly. The login page is counted right after it, so the handler
    // must open that page without waiting for a reply.
    probe(page).taps().postViewClickedBuyBtn(*probe(page).postView(), *buy);
    EXPECT_EQ(loginPages, 1);
    // Being sent to the login does not start the button's rest, so the reader can tap again on
    // coming back.
    EXPECT_TRUE(buy->isUserInteractionEnabled());
    // The member closes the login page: the page shows again.
    page->dismissViewController(false);

    // Saves the same member with a phone, so that the next tap gets past the login check and
    // reaches the check of the channel.
    reader();
    // The same tap on the page of a channel that sells nothing.
    auto unpaid = open(postInfo());
    ASSERT_FALSE(probe(unpaid).isBuyGiftPostChannel() || probe(unpaid).isBuyMoneyPostChannel());
    // The button handed in belongs to the first page. The rest is applied to whichever button is
    // passed, which is why `buy` is checked below.
    probe(unpaid).taps().postViewClickedBuyBtn(*probe(unpaid).postView(), *buy);
    ui.settle();
    EXPECT_TRUE(shows("交易状态异常"));
    EXPECT_FALSE(buy->isUserInteractionEnabled());
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kCreate).empty());
    advance(1.5);
    EXPECT_TRUE(buy->isUserInteractionEnabled());
}

// ---- Paying a held order ----

TEST_F(PostPageMoneyTest, HeldOrderIsPaidThroughTheConfirmationAndReloadsThePostASecondLater)
{
    reader();
    auto page = open(postInfo({{"k_status", 64}, {"is_purchase", 0}, {"pay_value", 200}}));
    // The order is placed in the page by hand, so this test starts at the payment and needs no
    // create request.
    probe(page).money().holdOrder({{"order_sn", "SW7"}, {"pay_money", "200"}});
    server().enqueue(kPayment, standin::Reply::json({{"ret", 1}, {"msg", "支付成功"}}));
    // Answers the reload after the payment, now with the post marked as bought.
    server().enqueue(kPostInfo, standin::Reply::json(postInfo({{"k_status", 64}, {"is_purchase", 1}})));
    auto alert = ui::AlertView::make("提示", "", std::weak_ptr<ui::AlertViewDelegate>{}, "取消", {"确定"});
    // The tag is how the page tells this confirmation from its other alerts; the button index
    // alone does not say what is being confirmed.
    alert->setTag(PostMoney::kBuyGiftPostAlertTag);
    // Index 0 is the cancel button and must send nothing. Index 1, tapped further down, confirms
    // and pays.
    probe(page).money().clickedButtonAtIndex(*alert, 0);
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kPayment).empty());

    probe(page).money().clickedButtonAtIndex(*alert, 1);
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kPayment).empty(); }));
    const base::Json sent = record(server().requests(kPayment).front());
    // The whole record is compared, so an extra key would fail too. The held "pay_money" goes out
    // under the name "money".
    EXPECT_EQ(
        sent, (base::Json{{"order_sn", "SW7"}, {"money", "200"}, {"source", "0"}, {"action", "post_pay"}}));
    ASSERT_TRUE(pumpUntil([&] { return shows("购买成功"); }));
    // Taken after the success toast and before the clock moves, so the reload can be told from the
    // loads that opened the page.
    const size_t loads = server().requests(kPostInfo).size();
    // At 0.9 seconds nothing may have been asked yet; the next step passes the one-second mark at
    // 1.1.
    advance(0.9);
    waitUntilIdle();
    EXPECT_EQ(server().requests(kPostInfo).size(), loads);
    advance(0.2);
    advance(0.5); // the pull-down header opens and asks
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kPostInfo).size() == loads + 1; }));
}

TEST_F(PostPageMoneyTest, BalancePaymentWithoutAnOrderOrRefusedShowsWhyAndReloadsNothing)
{
    reader();
    auto page = open(postInfo({{"k_status", 64}, {"is_purchase", 0}, {"pay_value", 200}}));
    // No order at all, an amount without a number, and an empty number: each has to stop with the
    // toast before a payment request is built.
    for (const base::Json& held :
        {base::Json(), base::Json{{"pay_money", "200"}}, base::Json{{"order_sn", ""}}}) {
        SCOPED_TRACE(held.dump());
        probe(page).money().holdOrder(held);
        probe(page).money().buyGIftPostYes();
        ui.settle();
        EXPECT_TRUE(shows("交易状态异常"));
    }
    waitUntilIdle();
    EXPECT_TRUE(server().requests(kPayment).empty());

    const size_t loads = server().requests(kPostInfo).size();
    // Feeds in a refusal directly. The server's own message is shown, where the cases above show
    // the page's fixed text.
    probe(page).money().handleBalancePaymentReply(
        ActionRequest::read<postactions::PayFromBalance>({{"ret", 0}, {"msg", "余额不足"}}));
    ui.settle();
    EXPECT_TRUE(shows("余额不足"));
    advance(3);
    // Paid only on "ret" 1 or more.
    probe(page).money().handleBalancePaymentReply(
        ActionRequest::read<postactions::PayFromBalance>({{"ret", -1}, {"msg", "订单已关闭"}}));
    ui.settle();
    EXPECT_TRUE(shows("订单已关闭"));
    // None of these holds a "ret" of at least 1: two are not objects, one has no "ret", and the
    // text "0" reads as zero.
    for (const base::Json& hostile :
        {base::Json(), base::Json("x"), base::Json{{"msg", 5}}, base::Json{{"ret", "0"}}})
        probe(page).money().handleBalancePaymentReply(
            ActionRequest::read<postactions::PayFromBalance>(hostile));
    // Longer than the one-second delay of a successful payment, so a reload started by any of
    // these replies would show up in the count.
    advance(2);
    waitUntilIdle();
    EXPECT_EQ(server().requests(kPostInfo).size(), loads);
    EXPECT_FALSE(shows("购买成功"));
}

// ---- Buyers and visitors ----

TEST_F(PostPageMoneyTest, BuyersAndVisitorsOpenTheListWithTheirTitles)
{
    reader();
    channels::registerScreens();
    auto page = open(postInfo(), {{"ret", 1}, {"list", base::Json::array()}},
        [](postpage::PostOpening& p) { p.kindId = "7"; });
    struct Case {
        long type;
        const char* title;
    };
    // Type 1 asks for the buyers and the other values for the visitors. An unknown type such as 3
    // still opens the visitor list, but with an empty title.
    for (const Case& c : {Case{1, "购买记录"}, Case{0, "最近访客"}, Case{3, ""}}) {
        SCOPED_TRACE(c.type);
        const char* route = c.type == 1 ? "lbbs/post_pay_list" : "lbbs/post_visitors";
        // The visitor route is asked in two of the passes, so the wait below looks for a rise over
        // this number and not merely for some request.
        const size_t asked = server().requests(route).size();
        probe(page).money().intoRecentlyVisitTableVCWithPostId("51", c.type);
        ui.settle();
        auto top = navigation->topViewController();
        ASSERT_TRUE(ScreenRouter::isScreen(top, routes::kRecentlyVisit));
        EXPECT_EQ(top->title(), c.title);
        // Leaving cancels the list's request: let it reach the service first.
        ASSERT_TRUE(pumpUntil([&] { return server().requests(route).size() > asked; }));
        navigation->popViewController(false);
        ui.settle();
    }
    waitUntilIdle();
    const auto buyers = server().requests("lbbs/post_pay_list");
    ASSERT_EQ(buyers.size(), 1u);
    EXPECT_EQ(buyers[0].param("post_id"), "51");
    EXPECT_EQ(buyers[0].param("id"), "7");
    // One request came from type 0 and one from type 3.
    EXPECT_EQ(server().requests("lbbs/post_visitors").size(), 2u);
}

} // namespace post_page_money
