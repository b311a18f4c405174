/*
 * Drives the password-confirmed payment pages through a simulated UI against a scripted server,
 * and checks what they send, which alerts they raise and when they close. A test builds a page
 * with a helper, presents it, types a password and code, taps confirm, then calls `answer()` so
 * replies arrive before anything is checked. A payment takes two requests: the password check,
 * then the deduction or reward route, which is asked only once the password passes. Replies are
 * queued before the tap, and the server's request log is shared by everything within a test, so
 * counts add up until cleared.
 */
#include "wallet/forms/PasswordPages.h"

#include "FormTestSupport.h"

#include "core/util/QuilTools.h"

#include <gmock/gmock.h>

#include <functional>

using namespace velmora::test;
using testing::ElementsAre;

// Named: the test files share one unity batch.
namespace passwordpagestest {

// Fields picked out of a gift exchange request for comparison with the expected JSON.
const std::vector<std::string> kGiftKeys = {"c_uid", "vl_uid", "order_name", "vlToken", "currency_id",
    "currency_type", "integral", "order_state", "app_id", "flag", "goods_id", "goods_num", "callback_url"};
// Sixteen fields of a confirmation request. The balance charge test copies this list and adds
// "recharge_type" for its seventeenth.
const std::vector<std::string> kConfirmKeys = {"app_kind", "c_uid", "app_id", "vlToken", "currency_id",
    "currency_type", "integral", "money", "order_state", "flag", "callback_url", "param", "title", "detailsUrl",
    "order_name", "info"};

// Holds the sample order and the steps the tests share: building a page, filling its two fields,
// confirming, and running a whole payment. The page builders give values that pass each check by
// default, so a test changes only the one it is about.
class PasswordPagesTest : public FormPageTest {
protected:
    void SetUp() override
    {
        FormPageTest::SetUp();
        order = sampleGoodsOrder();
        // The builders index "points" without checking for it. A fatal failure in SetUp keeps the
        // test body from running, so a broken sample is reported here and not as odd request
        // values later.
        ASSERT_TRUE(order.contains("points"));
    }

    // `tweak` changes what the opener gives before the page is made.
    std::shared_ptr<MyGiftTableViewController> giftPage(
        const std::function<void(MyGiftTableViewController::Params&)>& tweak = {})
    {
        MyGiftTableViewController::Params params;
        params.goodsId = base::stringValue(order, "goodsId");
        params.goodsName = "溪畔手冲咖啡豆";
        params.goodsNum = "1";
        params.integral = base::stringValue(order["points"], "integral");
        params.currencyId = "3";
        params.currencyType = "1";
        params.uid = "20001";
        // The app kind and the uid "20001" must both match the running app and its member, or the
        // page stops at its identity check before sending anything.
        params.appKind = QuilTools::getApp_kind();
        params.token = base::stringValue(order["points"], "token");
        params.callbackUrl = base::stringValue(order, "callbackUrl");
        params.appId = base::stringValue(order, "appId");
        params.userPoint = "1280";
        params.accountInfo.currency_name = "积分";
        // Runs last so that a test's values win over the defaults. An empty function tests false
        // and is skipped.
        if (tweak)
            tweak(params);
        return std::make_shared<MyGiftTableViewController>(std::move(params));
    }

    std::shared_ptr<NewGiftChargeTableViewController> confirmPage(
        bool reward, const std::function<void(NewGiftChargeTableViewController::Params&)>& tweak = {})
    {
        // Fills the fields of both modes whichever is asked for; `prizeVc` decides which the page
        // uses. `callbackUrl` is left unset, which is why the goods test expects an empty
        // "callback_url".
        NewGiftChargeTableViewController::Params params;
        params.prizeVc = reward;
        params.accountInfo.currency_name = "积分";
        params.userPoint = "1280";
        // Different amounts per mode: a reward costs 20, a goods order 120, the same as the gift
        // exchange.
        params.integral = reward ? "20" : "120";
        params.money = "12.00";
        params.currencyId = "3";
        params.currencyType = "1";
        params.uid = "20001";
        params.appKind = QuilTools::getApp_kind();
        params.appId = base::stringValue(order, "appId");
        params.token = base::stringValue(order["points"], "token");
        params.param = base::stringValue(order, "param");
        params.list = order["list"];
        params.orderName = base::stringValue(order, "orderName");
        params.mtitle = "溪畔小铺";
        params.currentName = "积分";
        params.to_uid = "20002";
        params.post_id = "900006";
        params.post_title = "山顶看日出";
        params.toUserName = "山风";
        if (tweak)
            tweak(params);
        return std::make_shared<NewGiftChargeTableViewController>(std::move(params));
    }

    // Types the password and the code as asked: the code shown when `code` is empty.
    void fill(PasswordFormPage& page, const std::string& password, std::string code = "")
    {
        // Section 1 holds the inputs: row 0 the password, row 1 the code. Reward pages hide row 1
        // but it still takes text, so this works for them too.
        field(page, 1, 0)->setText(password);
        // Read at the time of typing, so a page confirmed several times gets the code it shows now
        // and not one from an earlier attempt.
        if (code.empty())
            code = page.validateCode();
        field(page, 1, 1)->setText(code);
    }
    void confirm(PasswordFormPage& page)
    {
        // A failed ASSERT leaves only this helper, not the calling test. Settling lets the tap
        // take effect but hands over no replies; callers follow with `answer()` for that.
        ASSERT_TRUE(ui.tap(page.confirmButton()));
        ui.settle();
    }
    // The password passes and `route` answers `reply`: the page confirmed with "velmora1" and `code`
    // (the code shown when empty), every reply handed over.
    void payThrough(PasswordFormPage& page, const char* route, standin::Reply reply, const std::string& code = "")
    {
        // Both replies are queued before the tap, because the page moves from the password check
        // to `route` on its own, with no further tap to wait for.
        server().enqueue(kPasswordCheck, standin::Reply::json({{"ret", 1}}));
        server().enqueue(route, std::move(reply));
        fill(page, "velmora1", code);
        confirm(page);
        answer();
    }

    // Parsed sample goods order, loaded afresh for each test. Both page builders take the token
    // from it, so their pages stand for the same order.
    base::Json order;
};

// Follows the exchange in the order of its checks: identity, code, password, wallet. At each
// failed step it makes sure the next request was not sent and the page still takes a confirm.
TEST_F(PasswordPagesTest, TheGiftExchangeChecksCodeMemberAndPasswordBeforeItDeducts)
{
    // An order prepared for another member or app sends nothing.
    for (auto [uid, kind] :
        {std::pair{"20002", QuilTools::getApp_kind()}, {"20001", std::string("tolvex_9")}}) {
        // Plain copies, since a lambda cannot capture structured bindings before C++20. Each pair
        // breaks one half of the identity: first the member, then the app.
        const std::string orderUid = uid;
        const std::string orderKind = kind;
        auto other = giftPage([&](MyGiftTableViewController::Params& params) {
            params.uid = orderUid;
            params.appKind = orderKind;
        });
        present(other);
        fill(*other, "velmora1");
        confirm(*other);
        // The password and code typed are acceptable, so this alert can come only from the
        // identity check.
        EXPECT_THAT(alertsOnScreen(), ElementsAre("应用标识或用户标识不对等:")) << uid << kind;
        closeAlert();
        root->dismissViewController(false);
        ui.settle();
    }
    // Lets anything under way reach the server first; otherwise the empty log could just mean the
    // check came too early.
    answer();
    EXPECT_TRUE(requests(kPasswordCheck).empty());

    auto page = giftPage();
    present(page);
    EXPECT_EQ(page->title(), "积分换礼");
    EXPECT_EQ(value(*page, 0, 0), "溪畔手冲咖啡豆");
    EXPECT_EQ(value(*page, 0, 1), "120");
    EXPECT_TRUE(field(*page, 1, 0)->secureTextEntry);
    EXPECT_TRUE(ui.findText("1280积分"));
    EXPECT_EQ(page->confirmButton()->currentTitle(), "马上兑换");

    // A wrong code: nothing is sent and the code stays.
    const std::string shown = page->validateCode();
    // Picks a code sure to differ from the one shown: normally "2222", but "3333" if the page
    // happens to show "2222". Digits have no case, so ignoring case cannot make them match.
    fill(*page, "velmora1", shown == "2222" ? "3333" : "2222");
    confirm(*page);
    EXPECT_THAT(alertsOnScreen(), ElementsAre("验证码错误:"));
    EXPECT_EQ(page->validateCode(), shown);
    EXPECT_TRUE(page->confirmAnswers());
    closeAlert();

    answer();
    EXPECT_TRUE(requests(kPasswordCheck).empty());

    // A refused password, or a reply without "ret", shows its message and stops there.
    for (const base::Json& reply : {base::Json{{"ret", 0}, {"msg", "密码错误"}}, base::Json{{"msg", "密码错误"}}}) {
        // The second reply has no "ret" at all, which must count as a refusal and not as a pass.
        server().enqueue(kPasswordCheck, standin::Reply::json(reply));
        // The lowercased code must be accepted, while the password has a capital and a space to
        // show that it is neither folded nor trimmed.
        fill(*page, "Velmora 1", base::toLower(page->validateCode()));
        confirm(*page);
        answer();
        EXPECT_THAT(alertsOnScreen(), ElementsAre("密码错误:")) << reply.dump();
        EXPECT_TRUE(page->confirmAnswers());
        closeAlert();
    }
    // One request for each of the two refused replies; the wrong code and the mismatched orders
    // added none.
    ASSERT_EQ(requests(kPasswordCheck).size(), 2u);
    EXPECT_EQ(requests(kPasswordCheck)[0].param("user"), "20001");
    EXPECT_EQ(requests(kPasswordCheck)[0].param("pwd"), "Velmora 1") << "the password goes as typed";
    EXPECT_TRUE(requests(kDeduction).empty());

    // The wallet refuses: its message, the page stays.
    payThrough(*page, kDeduction, standin::Reply::json({{"ret", 0}, {"msg", "积分不足"}}));
    EXPECT_THAT(alertsOnScreen(), ElementsAre("积分不足:"));
    EXPECT_TRUE(presented());
    EXPECT_TRUE(page->confirmAnswers());
    closeAlert();

    // Taken: its message and the page closes.
    payThrough(*page, kDeduction, standin::Reply::json({{"ret", 1}, {"msg", "兑换成功"}}));
    EXPECT_THAT(alertsOnScreen(), ElementsAre("兑换成功:"));
    EXPECT_FALSE(presented());
    // The refused attempt and the taken one. The comparison below uses the last, where the
    // member's uid goes out under both "c_uid" and "vl_uid".
    ASSERT_EQ(requests(kDeduction).size(), 2u);
    EXPECT_EQ(sent(requests(kDeduction).back(), kGiftKeys),
        (base::Json{{"c_uid", "20001"}, {"vl_uid", "20001"}, {"order_name", "溪畔手冲咖啡豆"},
            {"vlToken", "vl-pts-5f3a9c21"}, {"currency_id", "3"}, {"currency_type", "1"}, {"integral", "120"},
            {"order_state", "1"}, {"app_id", "1000000001"}, {"flag", "1"}, {"goods_id", "7001"}, {"goods_num", "1"},
            {"callback_url", "http://127.0.0.1/shop/notify"}}));
}

// Uses the sample data's own wallet instead of queued replies, so the balance really changes and
// can be followed.
TEST_F(PasswordPagesTest, TheSampleWalletDeductsAnOrderOnceHoweverOftenItIsConfirmed)
{
    server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
    logInAs("20001", "13800000000");
    // Fixes the starting point for the sums below: 1280 less one deduction of 120 leaves 1160.
    ASSERT_EQ(balance("1"), "1280");

    auto page = giftPage();
    present(page);
    fill(*page, "velmora1");
    // Two quick taps start one flow.
    ASSERT_TRUE(ui.tap(page->confirmButton()));
    // The page stops answering as soon as the first tap starts the flow, so the second tap finds
    // it busy. Whether that tap lands is not checked; the single request to each route is what
    // counts.
    EXPECT_FALSE(page->confirmAnswers());
    ui.tap(page->confirmButton());
    answer();
    EXPECT_EQ(requests(kPasswordCheck).size(), 1u);
    EXPECT_EQ(requests(kDeduction).size(), 1u);
    EXPECT_THAT(alertsOnScreen(), ElementsAre("兑换成功:"));
    closeAlert();
    EXPECT_EQ(balance("1"), "1160");

    // The same order confirmed again on another page answers as before and takes nothing more.
    auto again = confirmPage(false);
    present(again);
    fill(*again, "velmora1");
    confirm(*again);
    answer();
    EXPECT_EQ(requests(kDeduction).size(), 2u);
    EXPECT_THAT(alertsOnScreen(), ElementsAre("兑换成功:"));
    closeAlert();
    EXPECT_EQ(balance("1"), "1160");

    // A wrong password never reaches the wallet.
    auto third = giftPage([&](MyGiftTableViewController::Params& params) { params.token = "vl-other"; });
    present(third);
    fill(*third, "wrong-password");
    confirm(*third);
    answer();
    EXPECT_THAT(alertsOnScreen(), ElementsAre("密码错误:"));
    EXPECT_EQ(requests(kDeduction).size(), 2u);
}

// Checks the values used when the opener leaves something out: the page's own title for an empty
// text, an empty "callback_url", and the order's title when there is no post title.
TEST_F(PasswordPagesTest, TheGoodsConfirmationSendsItsSixteenKeysWithTheirFallbacks)
{
    auto page = confirmPage(false, [&](NewGiftChargeTableViewController::Params& params) {
        params.diyTitle = "";
        params.diySureText = "确认兑换";
        params.diyName = "";
    });
    present(page);
    EXPECT_EQ(page->title(), "积分换礼") << "an empty text keeps the page's own";
    EXPECT_EQ(page->confirmButton()->currentTitle(), "确认兑换");
    // The row grows by 48 for each kind of goods: two here give 96, the three in the balance
    // charge test give 144, and an empty list gives 0.
    EXPECT_EQ(page->tableView()->rectForRow({0, 0}).height(), 96);
    auto goods = std::dynamic_pointer_cast<MyGoodsTableViewCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->titleLabel->text(), "兑换商品");
    EXPECT_EQ(goods->goodViews().size(), 2u);
    EXPECT_EQ(value(*page, 0, 1), "120积分");

    payThrough(*page, kDeduction, standin::Reply::json({{"ret", 1}, {"msg", "兑换成功"}}));
    ASSERT_EQ(requests(kDeduction).size(), 1u);
    EXPECT_EQ(sent(requests(kDeduction)[0], kConfirmKeys),
        (base::Json{{"app_kind", QuilTools::getApp_kind()}, {"c_uid", "20001"}, {"app_id", "1000000001"},
            {"vlToken", "vl-pts-5f3a9c21"}, {"currency_id", "3"}, {"currency_type", "1"}, {"integral", "120"},
            {"money", "12.00"}, {"order_state", "1"}, {"flag", "1"}, {"callback_url", ""},
            {"param", base::stringValue(order, "param")}, {"title", "山顶看日出"}, {"detailsUrl", ""},
            {"order_name", "溪畔小铺订单"}, {"info", ""}}));
    EXPECT_FALSE(presented());
    EXPECT_THAT(rewardEvents(), ElementsAre("CANCEL")) << "closing records a cancel, as every close does";
    closeAlert();

    // Without a post title the order's title goes.
    auto untitled = confirmPage(false, [&](NewGiftChargeTableViewController::Params& params) {
        // Resetting the optional removes the title altogether, so the request's "title" falls back
        // to `mtitle`.
        params.post_title.reset();
        params.list = base::Json::array();
    });
    present(untitled);
    EXPECT_EQ(untitled->tableView()->rectForRow({0, 0}).height(), 0);
    payThrough(*untitled, kDeduction, standin::Reply::json({{"ret", 0}, {"msg", "订单已失效"}}));
    EXPECT_THAT(alertsOnScreen(), ElementsAre("订单已失效:"));
    ASSERT_EQ(requests(kDeduction).size(), 2u);
    EXPECT_EQ(requests(kDeduction)[1].param("title"), "溪畔小铺");
    EXPECT_TRUE(presented());
    EXPECT_TRUE(untitled->confirmAnswers());
}

// Runs one reward per outcome. Only a taken reward closes the page, and after a delay; the other
// two leave it open for another try.
TEST_F(PasswordPagesTest, ARewardAsksOnlyThePasswordAndRecordsHowItEnded)
{
    // `events` lists what the attempt itself should record, apart from the "CANCEL" that going
    // back adds later.
    struct Case {
        std::string name;
        std::optional<standin::Reply> reply; // none: the connection drops
        std::vector<std::string> events;
        bool closes;
    };
    const Case cases[] = {
        {"taken", standin::Reply::json({{"ret", 1}, {"msg", "打赏成功"}, {"point", "1"}, {"exp", "2"}}),
            {"SUCCESS"}, true},
        {"refused", standin::Reply::json({{"ret", 0}, {"msg", "积分不足"}}), {"FAIL"}, false},
        {"lost", std::nullopt, {"FAIL"}, false},
    };
    // Counts calls, so that closing twice would show as well as not closing.
    struct Closer : NewGiftChargeTableViewControllerDelegate {
        void closeVc() override { ++closed; }
        int closed = 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log would otherwise still hold the previous case's requests and break the counts of
        // exactly one.
        server().clearRequests();
        auto closer = std::make_shared<Closer>();
        auto page = confirmPage(true, [&](NewGiftChargeTableViewController::Params& params) {
            // With both blank the reward still goes through and its request still carries "20001",
            // so the payer is not taken from these fields.
            params.uid = "";
            params.appKind = "";
            params.currentName = "金币";
            params.delegate = closer;
        });
        present(page);
        // Events pile up across the cases. Remembering the size here lets the check below compare
        // only what this case added.
        const auto events = rewardEvents().size();
        EXPECT_EQ(page->title(), "积分换礼");
        EXPECT_TRUE(page->tableView()->cellForRowAtIndexPath({1, 1})->isHidden()) << "no code row";
        EXPECT_EQ(value(*page, 0, 0), "金币打赏 山风");
        EXPECT_EQ(value(*page, 0, 1), "20");
        EXPECT_EQ(field(*page, 1, 0)->placeholder(), "应用登录密码");

        // "nothing" is not the code shown; the reward going out anyway proves that the code is not
        // checked in this mode. The password still is.
        payThrough(*page, kRewardRoute, c.reply ? *c.reply : standin::Reply::dropped(), "nothing");
        ASSERT_EQ(requests(kRewardRoute).size(), 1u);
        EXPECT_EQ(sent(requests(kRewardRoute)[0], {"uid", "to_uid", "integral", "post_id", "post_title", "currency_type"}),
            (base::Json{{"uid", "20001"}, {"to_uid", "20002"}, {"integral", "20"}, {"post_id", "900006"},
                {"post_title", "山顶看日出"}, {"currency_type", "1"}}));
        const auto all = rewardEvents();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(events), all.end()), c.events);
        EXPECT_FALSE(kits::ProgressHUD::isVisible());
        if (c.closes) {
            // The page stays shut to further taps during the closing delay, so the same reward
            // cannot be sent twice while it is still on screen.
            EXPECT_FALSE(page->confirmAnswers()) << "the flow ends with the page";
            // Stops 0.1 short of the delay, then runs 0.2 more to end 0.1 past it, so both closing
            // too early and not closing are caught.
            run(NewGiftChargeTableViewController::kRewardCloseDelay - 0.1);
            EXPECT_TRUE(presented());
            EXPECT_EQ(closer->closed, 0);
            run(0.2);
            EXPECT_FALSE(presented());
            EXPECT_EQ(closer->closed, 1);
        } else {
            EXPECT_TRUE(page->confirmAnswers());
            EXPECT_TRUE(presented());
            if (c.reply) {
                EXPECT_THAT(alertsOnScreen(), ElementsAre("积分不足:"));
                closeAlert();
            }
            // Going back records "CANCEL" even though "FAIL" was recorded for the attempt.
            page->back();
            ui.settle();
            EXPECT_EQ(rewardEvents().back(), "CANCEL");
        }
    }
}

// A refusal whose "msg" is null, missing, empty or "(null)" still says what failed, in the member's
// language: never an alert with only its button.
TEST_F(PasswordPagesTest, ARefusalWithoutAReasonShowsTheClientsOwnWords)
{
    // Says which request gets the refusal; the requests before it pass.
    enum class Step { Password, Exchange, Reward };
    struct Case {
        const char* name;
        Step step;
        base::Json reply;
        const char* language;
        const char* shown;
    };
    // A lone space counts as empty, and "(null)" is the literal text, not a JSON null. A negative
    // "ret" is a refusal like 0. The alert adds a colon to whichever words are used.
    const Case cases[] = {
        {"password, no msg", Step::Password, {{"ret", 0}}, "zh-Hans", "密码不正确:"},
        {"exchange, null msg", Step::Exchange, {{"ret", 0}, {"msg", nullptr}}, "zh-Hans", "兑换失败:"},
        {"exchange, no msg", Step::Exchange, {{"ret", 0}}, "en", "Exchange failed:"},
        {"reward, null msg", Step::Reward, {{"ret", 0}, {"msg", nullptr}}, "zh-Hans", "打赏失败:"},
        {"reward, empty msg", Step::Reward, {{"ret", 0}, {"msg", " "}}, "bo-CN", "བྱ་དགའ་གནང་བ་ཕམ་སོང་།:"},
        {"reward, (null) msg", Step::Reward, {{"ret", -1}, {"msg", "(null)"}}, "en", "Reward failed:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLLocalizable::setUserlanguage(c.language);
        // Held by the common base because the two builders return different page types, which is
        // also why this is an if and not a conditional expression.
        std::shared_ptr<PasswordFormPage> page;
        if (c.step == Step::Reward)
            page = confirmPage(true);
        else
            page = giftPage();
        present(page);
        if (c.step == Step::Password) {
            // `payThrough` always queues a passing password reply, so this case queues its own
            // refusal and no second reply.
            server().enqueue(kPasswordCheck, standin::Reply::json(c.reply));
            fill(*page, "velmora1");
            confirm(*page);
            answer();
        } else {
            payThrough(*page, c.step == Step::Reward ? kRewardRoute : kDeduction,
                standin::Reply::json(c.reply), c.step == Step::Reward ? "nothing" : "");
        }
        EXPECT_THAT(alertsOnScreen(), ElementsAre(c.shown));
        EXPECT_TRUE(page->confirmAnswers()) << "the member may try again";
        // The button is looked up by its translated text, since its label changes with the
        // language of the case.
        ASSERT_TRUE(ui.tap(QLLocalizable::localizedString("确定")));
        ui.settle();
        root->dismissViewController(false);
        ui.settle();
    }
}

// The reward's order line reads as each language writes it, with its count at the row's right edge
// rather than pushed there by spaces.
TEST_F(PasswordPagesTest, TheRewardOrderLineIsWordedPerLanguageWithItsCountAtTheEdge)
{
    struct Case {
        const char* language;
        const char* line;
    };
    for (const Case& c : {Case{"zh-Hans", "积分打赏 山风"}, Case{"en", "积分 reward to 山风"},
             Case{"bo-CN", "积分 བྱ་དགའ། 山风 ལ།"}}) {
        SCOPED_TRACE(c.language);
        QLLocalizable::setUserlanguage(c.language);
        auto page = confirmPage(true);
        present(page);
        auto row = std::dynamic_pointer_cast<MyChargeTableViewCell>(
            page->tableView()->cellForRowAtIndexPath({0, 0}));
        // The cast gives null for another kind of cell, so the test stops here before using it.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->valueLabel->text(), c.line);
        EXPECT_EQ(row->countLabel->text(), "x1");
        EXPECT_FALSE(row->countLabel->isHidden());
        const ui::Rect count = row->countLabel->frame();
        // The count ends 12 in from the table's right side: on a table 375 wide its edge would be
        // at 363, give or take 1.
        EXPECT_NEAR(count.maxX(), page->tableView()->bounds().width() - 12, 1) << "at the right edge";
        EXPECT_LE(count.width(), 30) << "sized to its word";
        EXPECT_LE(row->valueLabel->frame().maxX(), count.x()) << "the line leaves the count clear";
        // The amount row below shows no count.
        auto amount = std::dynamic_pointer_cast<MyChargeTableViewCell>(
            page->tableView()->cellForRowAtIndexPath({0, 1}));
        ASSERT_TRUE(amount);
        EXPECT_TRUE(amount->countLabel->isHidden());
        root->dismissViewController(false);
        ui.settle();
    }
}

// While the password check and the deduction are on their way, the confirm button shows it: greyed
// with a spinner, until the last reply.
TEST_F(PasswordPagesTest, TheConfirmButtonShowsItsRequestIsOnItsWay)
{
    auto page = giftPage();
    present(page);
    ASSERT_TRUE(page->confirmButton());
    EXPECT_FALSE(walletforms::isWaitingForTesting(*page->confirmButton()));
    // Each hold keeps its reply back until released, which makes the time in between long enough
    // to look at.
    auto check = std::make_shared<standin::Hold>();
    auto deduction = std::make_shared<standin::Hold>();
    standin::Reply passed = standin::Reply::json({{"ret", 1}});
    passed.hold = check;
    standin::Reply taken = standin::Reply::json({{"ret", 1}, {"msg", "兑换成功"}});
    taken.hold = deduction;
    // The hold is shared with the queued reply, so releasing it here frees the one the server is
    // keeping.
    server().enqueue(kPasswordCheck, passed);
    server().enqueue(kDeduction, taken);
    fill(*page, "velmora1");
    confirm(*page);
    // Waits only for the request to arrive. Its reply is still held, so the button is seen in the
    // middle of the flow.
    ASSERT_TRUE(pumpUntil([&] { return requests(kPasswordCheck).size() == 1; }));
    ui.settle();
    EXPECT_TRUE(walletforms::isWaitingForTesting(*page->confirmButton())) << "while the password is checked";
    EXPECT_EQ(page->confirmButton()->backgroundColor(), walletforms::kGrey);
    // Frees the password reply; the page then sends the deduction by itself, and the button must
    // still be waiting when that arrives.
    check->release();
    ASSERT_TRUE(pumpUntil([&] { return requests(kDeduction).size() == 1; }));
    ui.settle();
    EXPECT_TRUE(walletforms::isWaitingForTesting(*page->confirmButton()))
        << "while the deduction is on its way";
    deduction->release();
    answer();
    // A taken deduction closes the page, but `page` keeps it alive, so its button can still be
    // examined.
    EXPECT_FALSE(walletforms::isWaitingForTesting(*page->confirmButton()));
    EXPECT_EQ(page->confirmButton()->backgroundColor(), walletforms::kGreen);
}

// The width follows the number of characters in the name: two give 80, three 95, four 120, five
// 145 and six 170. Seven is past the table and goes back to 80.
TEST_F(PasswordPagesTest, TheRewardAmountTitleWidensWithTheCurrencyName)
{
    struct Case {
        std::string name;
        double width;
    };
    for (const Case& c : {Case{"金币", 80}, Case{"小金币", 95}, Case{"虚拟金币", 120}, Case{"五个字金币", 145},
             Case{"六个字的金币", 170}, Case{"七个字的小金币", 80}}) {
        auto page = confirmPage(
            true, [&](NewGiftChargeTableViewController::Params& params) { params.currentName = c.name; });
        present(page);
        auto row = std::dynamic_pointer_cast<MyChargeTableViewCell>(page->tableView()->cellForRowAtIndexPath({0, 1}));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->firstLabel->text(), "所需" + c.name);
        // What the set-up gives, before the row's own layout puts it back.
        auto configured = std::dynamic_pointer_cast<MyChargeTableViewCell>(
            page->cellForRowAtIndexPath(*page->tableView(), {0, 1}));
        EXPECT_EQ(configured->firstLabel->frame().width(), c.width) << c.name;
        root->dismissViewController(false);
        ui.settle();
    }
}

// Covers the balance payment: its own wording, the code checked ahead of the password, and the one
// field it sends beyond the goods confirmation.
TEST_F(PasswordPagesTest, TheBalanceChargeSendsItsSeventeenKeysAfterBothChecks)
{
    // Hides the fixture's `order`; this test gives each value itself and uses nothing from the
    // sample.
    BalanceChargeViewController::Params order;
    // `sum` is the balance the page displays, 36.50, while `integral` is the amount to pay, 12.00.
    order.sum = "36.50";
    order.integral = "12.00";
    order.list = base::Json::array({{{"goods_name", "咖啡豆"}, {"goods_num", "1"}},
        {{"goods_name", "明信片"}, {"goods_num", "2"}}, {{"goods_name", "帆布袋"}, {"goods_num", "1"}}});
    order.money = "12.00";
    order.currencyId = "4";
    order.currencyType = "2";
    order.uid = "20001";
    order.appKind = QuilTools::getApp_kind();
    order.appId = "1000000001";
    order.token = "vl-rmb-8d2e4b17";
    order.param = "{}";
    order.callbackUrl = "http://127.0.0.1/shop/notify";
    order.orderName = "溪畔小铺订单";
    auto page = std::make_shared<BalanceChargeViewController>(std::move(order));
    present(page);
    EXPECT_EQ(page->title(), "余额支付");
    EXPECT_EQ(page->tableView()->rectForRow({0, 0}).height(), 144);
    EXPECT_EQ(value(*page, 0, 1), "12.00元");
    EXPECT_TRUE(ui.findText("36.50元"));
    auto password = std::dynamic_pointer_cast<MyChargeInputTableViewCell>(page->tableView()->cellForRowAtIndexPath({1, 0}));
    EXPECT_EQ(password->firstLabel->text(), "支付密码");
    EXPECT_EQ(page->confirmButton()->currentTitle(), "马上支付");

    // A wrong code and a wrong password: only the code is told, nothing is sent.
    fill(*page, "wrong", "????");
    confirm(*page);
    EXPECT_THAT(alertsOnScreen(), ElementsAre("验证码错误:"));
    closeAlert();
    answer();
    EXPECT_TRUE(requests(kPasswordCheck).empty());

    payThrough(*page, kDeduction, standin::Reply::json({{"ret", 1}, {"msg", "支付成功"}}));
    ASSERT_EQ(requests(kDeduction).size(), 1u);
    // Copied because the shared list is const.
    std::vector<std::string> keys = kConfirmKeys;
    keys.push_back("recharge_type");
    // No post or shop title was given, and "title" goes out as the page's own. Unlike the goods
    // test, "callback_url" is filled, as this order has one.
    EXPECT_EQ(sent(requests(kDeduction)[0], keys),
        (base::Json{{"app_kind", QuilTools::getApp_kind()}, {"c_uid", "20001"}, {"app_id", "1000000001"},
            {"vlToken", "vl-rmb-8d2e4b17"}, {"currency_id", "4"}, {"currency_type", "2"}, {"integral", "12.00"},
            {"money", "12.00"}, {"order_state", "1"}, {"flag", "1"}, {"callback_url", "http://127.0.0.1/shop/notify"},
            {"param", "{}"}, {"title", "余额支付"}, {"detailsUrl", ""}, {"order_name", "溪畔小铺订单"}, {"info", ""},
            {"recharge_type", "0"}}));
    EXPECT_THAT(alertsOnScreen(), ElementsAre("支付成功:"));
    EXPECT_FALSE(presented());
}

// Sends the same seven odd replies to the password check, the deduction and the reward. One page
// goes through the whole list each time, so anything a reply left behind would show up in the next
// round.
TEST_F(PasswordPagesTest, HostileRepliesLeaveThePageWorking)
{
    // Covers bodies that are not JSON, JSON of the wrong shape, an empty body, wrongly typed "ret"
    // and "msg", and a lost connection. The 500 carries a body that reads as success, which must
    // not let the payment go on.
    const std::vector<standin::Reply> bodies = {standin::Reply::text("<html>busy</html>", "text/html"),
        standin::Reply::text("[1, 2]"), standin::Reply::text(""), standin::Reply::json({{"ret", {{"a", 1}}}}),
        standin::Reply::json({{"ret", 0}, {"msg", base::Json::array({1})}}),
        standin::Reply::json({{"ret", 1}, {"msg", "ok"}}, 500), standin::Reply::dropped()};
    auto page = confirmPage(false);
    present(page);
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.body);
        // The password check.
        server().enqueue(kPasswordCheck, body);
        fill(*page, "velmora1");
        confirm(*page);
        answer();
        // How many alerts a reply raises is not fixed here, so whatever is showing is closed
        // before the next step.
        while (!alertsOnScreen().empty())
            closeAlert();
        EXPECT_TRUE(page->confirmAnswers());
        // None of these may pass for a correct password, the 500 with "ret" 1 included.
        EXPECT_TRUE(requests(kDeduction).empty());
        // The deduction.
        payThrough(*page, kDeduction, body);
        while (!alertsOnScreen().empty())
            closeAlert();
        EXPECT_TRUE(page->confirmAnswers());
        EXPECT_TRUE(presented());
        // Clears this round's deduction, or the next round's check that none was sent would fail.
        server().clearRequests();
    }
    // The reward.
    auto reward = confirmPage(true);
    // The goods page is still open after its last reply, so it is dismissed before the reward page
    // is presented.
    root->dismissViewController(false);
    present(reward);
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.body);
        payThrough(*reward, kRewardRoute, body, "x");
        while (!alertsOnScreen().empty())
            closeAlert();
        EXPECT_TRUE(reward->confirmAnswers());
        EXPECT_TRUE(presented());
    }
}

} // namespace passwordpagestest
