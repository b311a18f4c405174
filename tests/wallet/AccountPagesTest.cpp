/*
 * Runs the wallet's account pages against a test server: the card package, one account's page, its
 * history list, the trade detail, the help page and the wallet detail. A test queues a reply for a
 * route, opens the page, waits until the request has been answered, then reads labels, frames,
 * alerts and the navigation stack. Replies can also be handed straight to a page's handler, which
 * skips the network. Settings, screen size, language and the request log outlive a single page, so
 * the order in which a test sets them and opens a page matters.
 */
#include "WithdrawTestSupport.h"

#include "wallet/accounts/AccountTexts.h"
#include "wallet/accounts/HNPTradeDetailViewController.h"
#include "wallet/accounts/HNPWalletDetailVc.h"
#include "wallet/accounts/MyCardPkgTableViewCell.h"
#include "wallet/accounts/MyCardPkgTableViewController.h"
#include "wallet/accounts/MyIntegralDetailTableViewController.h"
#include "wallet/accounts/MyIntegralViewController.h"
#include "wallet/accounts/TRMCommonQuesViewController.h"
#include "wallet/payment/HNPNoEnoughGifeVc.h"
#include "wallet/public/WalletScreens.h"
#include "wallet/withdraw/TRMDepRecordViewController.h"

#include "support/SettingsDocument.h"

#include "core/app/CommunityCurrency.h"
#include "core/app/KRAppSetting.h"
#include "core/store/VersionedArchive.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "kits/Analytics.h"
#include "kits/RefreshControl.h"
#include "net/HttpClient.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"

#include <ctime>

namespace {

using namespace velmora::test;

constexpr const char* kAccountList = "/wallet/user/account_list";
constexpr const char* kAccountInfo = "/wallet/user/account_info";
constexpr const char* kDetailList = "/wallet/user/currency_detailed_list";
constexpr const char* kOrder = "/wallet/order/order_detailed";

// Returns the first `count` of three accounts, of types 1, 2 and 3; `count` must be 0 to 3, since
// the loop indexes the array without a check. Types and sums come both as numbers and as texts, so
// the pages have to read either form.
base::Json accounts(int count)
{
    base::Json list = base::Json::array();
    const base::Json all[] = {
        {{"account_id", "A1"}, {"currency_id", "3"}, {"currency_name", "积分"}, {"currency_type", 1},
            {"sum", "12.6"}},
        {{"account_id", "A2"}, {"currency_id", "4"}, {"currency_name", "余额"}, {"currency_type", "2"},
            {"sum", 150}},
        {{"account_id", "A3"}, {"currency_id", "9"}, {"currency_name", "金豆"}, {"currency_type", 3},
            {"sum", "8"}},
    };
    for (int i = 0; i < count; ++i)
        list.push_back(all[i]);
    return {{"ret", 1}, {"list", list}};
}

class AccountPagesTest : public WithdrawTest {
protected:
    // The screens are registered before a test opens one by its route. The trading switch starts
    // off, because with it on the card package keeps one card and the account pages drop some of
    // their buttons.
    void SetUp() override
    {
        WithdrawTest::SetUp();
        wallet::registerScreens();
        editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = false; });
    }
    void TearDown() override
    {
        // The switch and the main screen's size outlive the test; without this the next one would
        // start with the values of the last layout case.
        editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = false; });
        ui::Screen::main().setSize({375, 667});
        WithdrawTest::TearDown();
    }
    void answer(const char* route, base::Json reply)
    {
        server().enqueue(route, standin::Reply::json(std::move(reply)));
    }
    // Waits until `route` has been asked `count` times (or more) and the replies are in.
    bool asked(const char* route, size_t count)
    {
        // The replies are in once no request waits for its completion.
        const bool ok = pumpUntil(
            [&] { return requests(route).size() >= count && net::HttpClient::shared().activeCount() == 0; });
        // Settles even when the wait ran out, and leaves the verdict to the caller. `count` is the
        // total since the log was last cleared, so older requests to the route count too.
        ui.settle();
        return ok;
    }
    // Opens the page by its route, on top of a plain root screen. The reply has to be queued
    // before the page appears, since appearing sends the request. The result is null if the router
    // gave another type of screen, so callers test it.
    std::shared_ptr<MyCardPkgTableViewController> openCards(base::Json reply)
    {
        answer(kAccountList, std::move(reply));
        show(std::make_shared<ui::ViewController>());
        auto cards = std::dynamic_pointer_cast<MyCardPkgTableViewController>(
            ScreenRouter::shared().open(routes::kCardPackage, base::Json::object(), navigation).screen);
        ui.settle();
        EXPECT_TRUE(asked(kAccountList, 1));
        return cards;
    }
    std::shared_ptr<MyCardPkgTableViewCell> card(MyCardPkgTableViewController& cards, long row)
    {
        return std::static_pointer_cast<MyCardPkgTableViewCell>(
            cards.cellForRowAtIndexPath(*cards.tableView(), {0, row}));
    }
    long rowCount(MyCardPkgTableViewController& cards)
    {
        return cards.numberOfRowsInSection(*cards.tableView(), 0);
    }
    // "(none)" stands for no alert, so a test can also check that a failure stayed silent.
    std::string alertTitle()
    {
        auto alert = ui.findClass<ui::AlertView>();
        return alert ? alert->title() : "(none)";
    }
    // Does nothing when no alert is up, which lets a loop call it after a reply whether or not
    // that reply raised one.
    void dismissAlert()
    {
        if (auto alert = ui.findClass<ui::AlertView>())
            alert->dismissWithClickedButtonIndex(0, false);
        ui.settle();
    }
    static bool presentsBrowser(ui::ViewController& screen)
    {
        // The browser may be presented by the page itself or by its navigation controller, so both
        // are looked at.
        auto presented = screen.presentedViewController();
        if (!presented && screen.navigationController())
            presented = screen.navigationController()->presentedViewController();
        if (!presented)
            return false;
        // typeid on a reference to a polymorphic object gives its run-time class, so the name
        // compared is that of the screen really presented, not of ui::ViewController.
        const ui::ViewController& shown = *presented;
        return KRViewController::pageNameOf(typeid(shown)) == "KRVUIWebViewController";
    }
    // Type "2" opens currency 4 as 余额; another type opens currency 3 as 积分; the account id is "A"
    // plus the type. `sum` is the balance the opener passes along. Without `info` no reply is
    // queued, yet the page must still send its request; a test can then feed handleInfoReply
    // itself.
    std::shared_ptr<MyIntegralViewController> openAccount(
        const std::string& type, const std::string& sum, std::optional<base::Json> info)
    {
        if (info)
            answer(kAccountInfo, *info);
        show(std::make_shared<ui::ViewController>());
        auto page = std::make_shared<MyIntegralViewController>(
            type == "2" ? "4" : "3", "A" + type, type, type == "2" ? "余额" : "积分", sum);
        push(page);
        EXPECT_TRUE(asked(kAccountInfo, 1));
        return page;
    }
};

TEST_F(AccountPagesTest, TheCardPackageShowsEachAccountAndAsksOnEveryAppearance)
{
    auto cards = openCards(accounts(3));
    ASSERT_TRUE(cards);
    auto* title = dynamic_cast<ui::View*>(cards->navigationItem().titleView().get());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame().width(), 100);
    EXPECT_TRUE(ui.findText("我的卡包"));
    ASSERT_EQ(rowCount(*cards), 3);
    // Points are rounded to whole numbers, 12.6 to 13; money gets a sign and two decimals; the
    // account of type 3 shows its name but no amount.
    EXPECT_EQ(card(*cards, 0)->contentLabel()->text(), "13");
    EXPECT_EQ(card(*cards, 1)->contentLabel()->text(), "¥ 150.00");
    EXPECT_EQ(card(*cards, 2)->contentLabel()->text(), "");
    EXPECT_EQ(card(*cards, 2)->backName(), "我的积分-640-背景@2x.png");
    EXPECT_EQ(card(*cards, 2)->titleLabel()->text(), "金豆");
    const standin::Request sent = requests(kAccountList).front();
    EXPECT_EQ(sent.param("s_id"), "s9");
    EXPECT_TRUE(sent.param("s_client").empty()) << "only the request object's fixed fields";

    // Events by position: the second row says money whatever it is; the third says nothing.
    auto events = [] {
        std::vector<std::string> names;
        for (const auto& record : kits::Analytics::shared().records())
            if (record.name == "click_event")
                names.push_back(base::stringValue(record.attributes, "name"));
        return names;
    };
    const size_t before = events().size();
    answer(kAccountInfo, {{"ret", 1}, {"currency_type", 3}, {"sum", "8"}, {"currency_name", "金豆"}});
    const size_t infoAsked = requests(kAccountInfo).size();
    cards->didSelectRowAtIndexPath(*cards->tableView(), {0, 2});
    ASSERT_TRUE(asked(kAccountInfo, infoAsked + 1));
    auto page = std::dynamic_pointer_cast<MyIntegralViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(events().size(), before);
    EXPECT_EQ(page->currencyType(), "3");
    EXPECT_EQ(page->accountId(), "A3");
    // The card hands its sum over as text with six decimals, so "8" arrives as "8.000000".
    EXPECT_EQ(page->sum(), "8.000000");
    EXPECT_EQ(MyIntegralViewController::getAccountId(), "A3");

    // Coming back asks again; a reply without "ret" keeps the cards and tells.
    answer(kAccountList, {{"msg", "服务繁忙"}});
    // Popping makes the cards appear again, which sends the second request; the reply above must
    // already be queued.
    navigation->popViewController(false);
    ui.settle();
    ASSERT_TRUE(asked(kAccountList, 2));
    EXPECT_EQ(requests(kAccountList).size(), 2u);
    EXPECT_EQ(alertTitle(), "服务繁忙");
    EXPECT_EQ(rowCount(*cards), 3);
    dismissAlert();

    // The page's "ret" 0 alert comes with the reply: wait for it before dismissing.
    answer(kAccountInfo, {{"ret", 0}});
    cards->didSelectRowAtIndexPath(*cards->tableView(), {0, 1});
    ASSERT_TRUE(asked(kAccountInfo, infoAsked + 2));
    ASSERT_EQ(events().size(), before + 1);
    EXPECT_EQ(events().back(), "WALLET_MONEY");
    EXPECT_EQ(std::dynamic_pointer_cast<MyIntegralViewController>(top())->sum(), "150.000000");
    dismissAlert();

    // "ret" 0 without a list empties the cards, silently; a lost reply changes nothing.
    answer(kAccountList, {{"ret", 0}, {"msg", "无账户"}});
    navigation->popViewController(false);
    ui.settle();
    ASSERT_TRUE(asked(kAccountList, 3));
    EXPECT_EQ(requests(kAccountList).size(), 3u);
    EXPECT_EQ(rowCount(*cards), 0);
    // "ret" 0 is taken as an answer, not as a failure: its message stays unshown, unlike that of
    // the reply without "ret" above.
    EXPECT_EQ(alertTitle(), "(none)");
}

TEST_F(AccountPagesTest, ThePostTradingSwitchKeepsOneCard)
{
    editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = true; });
    auto cards = openCards(accounts(3));
    ASSERT_EQ(rowCount(*cards), 1);
    EXPECT_EQ(card(*cards, 0)->titleLabel()->text(), "积分");

    // No account behind the one card: a blank card that opens nothing.
    cards->handleReply(accountactions::FetchAccounts::result({{"ret", 1}, {"list", base::Json::array()}}));
    // With the switch on the row count stays 1 even for an empty list, so the cell and the tap
    // must both cope with having no account behind the row.
    ASSERT_EQ(rowCount(*cards), 1);
    auto blank = card(*cards, 0);
    EXPECT_EQ(blank->titleLabel()->text(), "");
    EXPECT_EQ(blank->contentLabel()->text(), "");
    EXPECT_EQ(blank->iconName(), "我的积分@2x.png");
    cards->didSelectRowAtIndexPath(*cards->tableView(), {0, 0});
    ui.settle();
    EXPECT_EQ(top(), cards);
}

TEST_F(AccountPagesTest, HostileAccountListsKeepThePage)
{
    auto cards = openCards(accounts(2));
    ASSERT_EQ(rowCount(*cards), 2);
    // The replies go from a wrong top-level type, over a "list" that is a text, to a list of mixed
    // entries. "1e400" is beyond the range of a double, about 1.8e308, so reading the sum must
    // cope with overflow.
    for (const base::Json& reply :
        {base::Json::array(), base::Json("x"), base::Json{{"ret", 1}, {"list", "x"}},
            base::Json{
                {"ret", 1}, {"list", {1, "a", nullptr, {{"currency_type", "2"}, {"sum", "1e400"}}}}}}) {
        SCOPED_TRACE(reply.dump());
        cards->handleReply(accountactions::FetchAccounts::result(reply));
        dismissAlert();
        for (long row = 0; row < rowCount(*cards); ++row)
            card(*cards, row);
    }
    EXPECT_EQ(rowCount(*cards), 1) << "only the object of the last list";
}

// One page setup and where its buttons should be. chargeY and giftY are read only when their flag
// is true, and withdrawY only for type "2"; elsewhere they are 0.
struct LayoutCase {
    const char* name;
    const char* type;
    double width;
    int pay; // the payment switches, -1 for the defaults
    int moneyPay;
    bool trading;
    bool charge;
    double chargeY; // in the page's view, under the navigation bar
    bool gift;
    double giftY;
    double withdrawY;
};

TEST_F(AccountPagesTest, AccountPagesLayOutTheirEntriesByTypeAndSwitches)
{
    // The amount's height depends on the font, so it is measured and rounded up instead of written
    // as a number; the money page's positions follow from it.
    const double h = std::ceil(gfx::measureText("100.00", gfx::Font::systemFont(45), {320, 0}).height);
    const double moneyCharge = 70 + h + 70;
    // Buttons stand 55 apart, 40 high plus a gap of 15: on the points page charge at 264 puts the
    // gift at 319. Without money payment the withdraw button moves up into the charge button's
    // place; under the trading switch the charge button goes too, but withdraw stays 55 lower.
    const LayoutCase cases[] = {
        {"points", "1", 320, -1, -1, false, true, 264, true, 319, 0},
        {"points wide", "1", 414, -1, -1, false, true, 264, true, 319, 0},
        {"points without payment", "1", 320, 0, -1, false, false, 0, true, 231, 0},
        {"points trading", "1", 414, -1, -1, true, true, 264, false, 0, 0},
        {"money", "2", 320, -1, -1, false, true, moneyCharge, false, 0, moneyCharge + 55},
        {"money without money payment", "2", 414, -1, 0, false, false, 0, false, 0, moneyCharge},
        {"money trading", "2", 320, -1, -1, true, false, 0, false, 0, moneyCharge + 55},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Size and switches are set before openAccount, because the page is laid out from them. In
        // the settings document -1 and 1 both write 1; only 0 closes a payment switch.
        ui::Screen::main().setSize({c.width, 568});
        ASSERT_TRUE(VersionedArchive::write("AppSetting",
            settingsDocument(
                {{"isOpenPay", c.pay == 0 ? 0 : 1}, {"isOpenMoneyPay", c.moneyPay == 0 ? 0 : 1}})));
        editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = c.trading; });
        server().clearRequests();
        auto page = openAccount(c.type, "",
            base::Json{{"ret", 1}, {"currency_type", c.type}, {"sum", "20"}, {"currency_name", "积分"}});
        const double W = page->view()->bounds().width();
        EXPECT_EQ(page->integralImage()->frame(), (ui::Rect{W / 2 - 28, 40, 56, 56}));
        // The charge button may be missing altogether or merely hidden; both count as not shown.
        // At width 320 a shown one runs from 15 to 305.
        const bool chargeShown = page->chargeButton() && !page->chargeButton()->isHidden();
        EXPECT_EQ(chargeShown, c.charge);
        if (chargeShown) {
            EXPECT_EQ(page->chargeButton()->frame(), (ui::Rect{15, c.chargeY, W - 30, 40}));
        }
        EXPECT_EQ(!page->giftButton()->isHidden(), c.gift);
        if (c.gift) {
            EXPECT_EQ(page->giftButton()->frame().minY(), c.giftY);
        }
        if (std::string(c.type) == "2") {
            ASSERT_TRUE(page->depositButton());
            EXPECT_EQ(page->depositButton()->frame().minY(), c.withdrawY);
            EXPECT_EQ(page->integralLabel()->frame().height(), h);
            EXPECT_EQ(page->tipLabel()->frame().minY(), page->depositButton()->frame().maxY() + 14);
            // The tip and the link are one line centred as a pair.
            const double left = page->tipLabel()->frame().minX();
            // The closing quote lies outside the link's label but belongs to the line, so its
            // width is added. A centred line has equal margins on both sides, hence left + right
            // comes to W.
            const double right
                = page->recordLabel()->frame().maxX() + gfx::textWidth("”", gfx::Font::systemFont(11));
            EXPECT_NEAR(left + right, W, 1.5);
            EXPECT_EQ(page->recordLabel()->frame().minX(), page->tipLabel()->frame().maxX());
            EXPECT_NEAR(page->questionButton()->frame().center().x, W / 2, 0.5);
        } else {
            // A points page has no withdraw button at all, so the pointer must be tested before it
            // is used.
            EXPECT_FALSE(page->depositButton());
            EXPECT_EQ(page->integralLabel()->text(), "20 积分");
        }
        // The caption follows the account's type, not the reply's currency_name, which is 积分 in
        // all the cases.
        EXPECT_EQ(page->rightButton()->currentTitle(), std::string(c.type) == "2" ? "余额明细" : "积分明细");
    }
}

// The service names its currencies in Chinese; the account page's captions name them in the member's
// language where the tables hold the name, and as the service wrote it otherwise.
TEST_F(AccountPagesTest, TheCurrencyIsNamedInTheMembersLanguage)
{
    // Both replies name the currency 积分, yet the captions for type "2" do not use that name; type
    // "1" shows it translated as Points.
    struct Case {
        const char* type;
        const char* history;
        const char* charge;
    } cases[] = {
        {"2", "Balance history", "Top up"},
        {"1", "Points history", "Top up Points"},
    };
    QLLocalizable::setUserlanguage("en");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto page = openAccount(c.type, "",
            base::Json{{"ret", 1}, {"currency_type", c.type}, {"sum", "20"}, {"currency_name", "积分"}});
        EXPECT_EQ(page->rightButton()->currentTitle(), c.history);
        ASSERT_TRUE(page->chargeButton());
        EXPECT_EQ(page->chargeButton()->currentTitle(), c.charge);
    }
    EXPECT_EQ(accounttexts::currencyShown("金豆"), "金豆");
    QLLocalizable::initUserLanguageToChinese();
}

TEST_F(AccountPagesTest, TheWithdrawEntryOpensFromTwoHundredYuan)
{
    // The opener's sum decides until the reply's takes over. 200 itself is enough, 199.99 is not,
    // and an empty opener sum counts as too little. 9999999999.99 must come out to the last cent,
    // which neither a 32-bit integer nor a float can hold.
    struct Case {
        const char* openerSum;
        const char* replySum;
        bool before;
        bool after;
        const char* balance;
    } cases[] = {
        {"200.000000", "200.00", true, true, "￥ 200.00"},
        {"350.000000", "199.99", true, false, "￥ 199.99"},
        {"", "200", false, true, "￥ 200.00"},
        {"199.990000", "9999999999.99", false, true, "￥ 9999999999.99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replySum);
        server().clearRequests();
        auto page = openAccount("2", c.openerSum, std::nullopt);
        EXPECT_EQ(page->depositButton()->isEnabled(), c.before) << "before the reply";
        // Even when the button starts closed, as in the last two cases, the tip stays hidden until
        // a reply has confirmed the low balance.
        EXPECT_TRUE(page->tipLabel()->isHidden());
        page->handleInfoReply(accountactions::FetchAccountInfo::result(
            {{"ret", 1}, {"currency_type", "2"}, {"sum", c.replySum}}));
        // The account page writes the full-width "￥", the card package the narrow "¥"; these are
        // different characters, so an expected text cannot be copied from one test to the other.
        EXPECT_EQ(page->integralLabel()->text(), c.balance);
        EXPECT_EQ(page->depositButton()->isEnabled(), c.after);
        EXPECT_EQ(page->tipLabel()->isHidden(), c.after);
        EXPECT_EQ(page->recordLabel()->isHidden(), c.after);
        EXPECT_EQ(page->depositButton()->borderColor(),
            c.after ? ui::Color::rgb(63, 192, 0) : ui::Color::rgb(229, 229, 229));
    }
    // A failed reply keeps what was shown; a points reply on a money page writes amount and name.
    auto page = openAccount("2", "", std::nullopt);
    // 250 is put in place first. The failed replies that follow carry a sum of 1 or none, so a
    // page that took one over would no longer read 250.00.
    page->handleInfoReply(
        accountactions::FetchAccountInfo::result({{"ret", 1}, {"currency_type", "2"}, {"sum", "250"}}));
    page->handleInfoReply(
        accountactions::FetchAccountInfo::result({{"ret", 0}, {"msg", "账户异常"}, {"sum", "1"}}));
    EXPECT_EQ(alertTitle(), "账户异常");
    dismissAlert();
    // A reply without "ret" tells its text too.
    page->handleInfoReply(accountactions::FetchAccountInfo::result({{"msg", "服务繁忙"}, {"sum", "1"}}));
    EXPECT_EQ(alertTitle(), "服务繁忙");
    dismissAlert();
    // A reply that gives no reason shows the failure text, never "(null)" or "<null>".
    for (const base::Json& reply :
        {base::Json{{"msg", nullptr}}, base::Json{{"sum", "1"}}, base::Json{{"ret", 0}, {"msg", nullptr}},
            base::Json{{"ret", 0}}, base::Json{{"ret", 0}, {"msg", ""}}}) {
        page->handleInfoReply(accountactions::FetchAccountInfo::result(reply));
        EXPECT_EQ(alertTitle(), "请检查网络连接") << reply.dump();
        dismissAlert();
    }
    EXPECT_EQ(accountactions::unmarkedPageText({{"msg", nullptr}}), "请检查网络连接");
    EXPECT_EQ(accountactions::unmarkedPageText({{"list", base::Json::array()}}), "请检查网络连接");
    EXPECT_EQ(page->integralLabel()->text(), "￥ 250.00");
    // fromUnits counts hundredths: 25000 is 250.00.
    EXPECT_EQ(page->accountInfo()->sum, Money::fromUnits(25000));
    page->handleInfoReply(accountactions::FetchAccountInfo::result(
        {{"ret", 1}, {"currency_type", "1"}, {"sum", "30"}, {"currency_name", "积分"}}));
    // The label follows the type in the reply, but the buttons stay as the page was opened: the
    // withdraw button is still there.
    EXPECT_EQ(page->integralLabel()->text(), "30 积分");
    ASSERT_TRUE(page->depositButton());
    // The records link opens the withdraw records.
    answer(kListRoute, {{"ret", 0}});
    page->lookForRecord();
    ui.settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<TRMDepRecordViewController>(top()));
}

TEST_F(AccountPagesTest, ChargeHandsTheSheetTheAccountsSettings)
{
    // The points sheet takes its rate from here; the money sheet is expected to use 1 whatever
    // this is set to.
    CommunityCurrency::shared().GiftRate = 10;
    for (const char* type : {"1", "2"}) {
        SCOPED_TRACE(type);
        server().clearRequests();
        auto page = openAccount(type, "", std::nullopt);
        // Before the first reply the balance is 0.
        page->clickCharge();
        ui.settle();
        auto sheet = std::dynamic_pointer_cast<HNPNoEnoughGifeVc>(top());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->params().haveGift, Money());
        // The sheet has its own numbering, 3 for points and 4 for money, not to be mixed up with
        // currency_type, which stays "1" or "2".
        EXPECT_EQ(sheet->params().type, std::string(type) == "1" ? 3 : 4);
        EXPECT_EQ(sheet->params().rate, std::string(type) == "1" ? 10 : 1);
        EXPECT_EQ(sheet->params().yesBtnTitle, "充值");
        EXPECT_EQ(sheet->params().order_alipay_from, "1");
        EXPECT_EQ(sheet->params().currency_type, type);
        EXPECT_EQ(sheet->params().currency_id, std::string(type) == "1" ? "3" : "4");
        EXPECT_TRUE(sheet->params().fullScreen);
        EXPECT_TRUE(sheet->hidesBottomBarWhenPushed);
        EXPECT_EQ(sheet->params().showOneMoneyLabel, std::string(type) == "2");
        // The first sheet is popped so that the next top() can only be a sheet opened with the new
        // balance.
        navigation->popViewController(false);
        ui.settle();
        page->handleInfoReply(accountactions::FetchAccountInfo::result(
            {{"ret", 1}, {"currency_type", type}, {"sum", "12.34"}}));
        page->clickCharge();
        ui.settle();
        sheet = std::dynamic_pointer_cast<HNPNoEnoughGifeVc>(top());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->params().haveGift, Money::fromUnits(1234));
    }
}

TEST_F(AccountPagesTest, TheWithdrawCheckGoesWhereTheBindingsSay)
{
    // An unbound phone decides first, even with Alipay bound. The flags may be numbers or texts,
    // and "2" counts as bound. 13500000009 is more than 32 bits hold, so the phone needs a 64-bit
    // number on its way to text; "abc" turns into "0".
    struct Case {
        const char* name;
        base::Json reply;
        const char* route;
        const char* phone;
    } cases[] = {
        {"no phone", {{"is_bound_phone", 0}, {"is_bound_alipay", 1}}, routes::kExaminePhone, nullptr},
        {"no Alipay, phone a number",
            {{"is_bound_phone", 1}, {"is_bound_alipay", 0}, {"bound_phone", 13500000009LL}},
            routes::kAddAlipay, "13500000009"},
        {"both, phone a text",
            {{"is_bound_phone", "1"}, {"is_bound_alipay", "2"}, {"bound_phone", "13700000003"}},
            routes::kWithdrawForm, "13700000003"},
        {"both, phone garbage", {{"is_bound_phone", 1}, {"is_bound_alipay", 1}, {"bound_phone", "abc"}},
            routes::kWithdrawForm, "0"},
    };
    std::vector<std::pair<std::string, base::Json>> opened;
    // Replaces the three targets with plain screens that record the route and its parameters, so
    // the choice and the hand-over are tested without the real forms.
    for (const char* route : {routes::kExaminePhone, routes::kAddAlipay, routes::kWithdrawForm})
        ScreenRouter::shared().registerRoute(route, [&opened, route](const base::Json& parameters) {
            opened.emplace_back(route, parameters);
            return std::make_shared<ui::ViewController>();
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        opened.clear();
        auto page = openAccount("2", "300.000000", std::nullopt);
        base::Json reply = c.reply;
        reply["ret"] = 1;
        reply["sum"] = "300.00";
        reply["currency_id"] = "4";
        reply["currency_type"] = "2";
        reply["bound_alipay"] = "amu@example.com";
        answer(kAccountInfo, reply);
        page->depositButtonClick();
        // The first request came from opening the page; the second is the check the button makes
        // afresh.
        ASSERT_TRUE(asked(kAccountInfo, 2));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, c.route);
        const base::Json& parameters = opened[0].second;
        EXPECT_EQ(base::stringValue(parameters, "sum"), "300.00");
        EXPECT_EQ(base::stringValue(parameters, "currency_id"), "4");
        // The Alipay page takes the number as "phoneNumber", the withdraw form as "phoneNum"; one
        // shared key would leave one of them without it.
        if (c.route == routes::kAddAlipay) {
            EXPECT_EQ(base::stringValue(parameters, "phoneNumber"), c.phone);
        }
        if (c.route == routes::kWithdrawForm) {
            EXPECT_EQ(base::stringValue(parameters, "phoneNum"), c.phone);
            EXPECT_EQ(base::stringValue(parameters, "alipay"), "amu@example.com");
        }
    }
    // A refusal tells and opens nothing.
    opened.clear();
    auto page = openAccount("2", "300.000000", std::nullopt);
    // The refusal still carries is_bound_phone 1, so the handler must look at "ret" before the
    // bindings.
    page->handleWithdrawCheck(
        accountactions::FetchAccountInfo::result({{"ret", 0}, {"msg", "请稍后再试"}, {"is_bound_phone", 1}}));
    EXPECT_EQ(alertTitle(), "请稍后再试");
    EXPECT_TRUE(opened.empty());
}

TEST_F(AccountPagesTest, TheGiftEntryOpensTheExchangeOnlyWhenItIsOpen)
{
    auto page = openAccount("1", "", std::nullopt);
    page->clickExchangeGift();
    ui.settle();
    EXPECT_TRUE(shows("积分换礼即将推出 , 敬请期待"));
    // "ret_signIn" 1 comes together with an address in "pv"; after this reply the same tap
    // presents the browser in place of the notice.
    page->handleInfoReply(accountactions::FetchAccountInfo::result({{"ret", 1}, {"currency_type", 1},
        {"sum", "5"}, {"ret_signIn", 1}, {"pv", baseUrl() + "/site/Ev2024"}}));
    page->clickExchangeGift();
    ui.settle();
    EXPECT_TRUE(presentsBrowser(*page));
}

// Makes entries with ids from `from` upward, each one second older than the one before, so
// ascending ids run newest first. `from` may be negative, which yields entries later than
// `newest`. Odd ids get order_from "1", even ones "2".
base::Json detailPage(int from, int count, long long newest)
{
    base::Json list = base::Json::array();
    for (int i = from; i < from + count; ++i)
        list.push_back({{"order_id", std::to_string(i)}, {"order_sn", "S" + std::to_string(i)},
            {"order_from", i % 2 ? "1" : "2"}, {"integral", "1.5"},
            {"order_name", "entry " + std::to_string(i)}, {"create_time_i", std::to_string(newest - i)}});
    return {{"ret", 1}, {"list", list}};
}

TEST_F(AccountPagesTest, TheDetailListPagesTwentyAtATimeAndOpensTrades)
{
    // Ages are shown relative to the present, so entries are dated from the real clock: entry 1 is
    // a second old and reads 刚刚.
    const long long now = static_cast<long long>(std::time(nullptr));
    answer(kDetailList, detailPage(0, 20, now));
    show(std::make_shared<ui::ViewController>());
    auto list = std::make_shared<MyIntegralDetailTableViewController>("2", "4");
    push(list);
    ASSERT_TRUE(asked(kDetailList, 1));
    ASSERT_EQ(list->detailDict().size(), 20u);
    const standin::Request first = requests(kDetailList)[0];
    EXPECT_EQ(first.param("index"), "0");
    EXPECT_EQ(first.param("size"), "20");
    EXPECT_EQ(first.param("currency_type"), "2");
    EXPECT_EQ(first.param("currency_id"), "4");
    auto row = std::static_pointer_cast<MyIntegralDetailTableViewCell>(
        list->cellForRowAtIndexPath(*list->tableView(), {0, 1}));
    EXPECT_EQ(row->priceLabel()->text(), "- 1.50");
    EXPECT_EQ(row->sourceLabel()->text(), "entry 1");
    EXPECT_EQ(row->timeLabel()->text(), "刚刚");
    EXPECT_FALSE(row->titleLabel());

    // A page overlapping the one held adds only what is new; the next asks from the whole pages.
    answer(kDetailList, detailPage(15, 25, now));
    // The new page holds 15 to 39. The five already held, 15 to 19, are dropped and 20 remain,
    // giving 40.
    list->loader()->loadMore();
    ASSERT_TRUE(asked(kDetailList, 2));
    EXPECT_EQ(requests(kDetailList)[1].param("index"), "20");
    EXPECT_EQ(list->detailDict().size(), 40u);
    answer(kDetailList, detailPage(40, 5, now));
    list->loader()->loadMore();
    ASSERT_TRUE(asked(kDetailList, 3));
    answer(kDetailList, detailPage(40, 5, now));
    // 45 entries are two whole pages of 20 and a rest, so the next index is 40 again, not 45; the
    // repeated five add nothing.
    list->loader()->loadMore();
    ASSERT_TRUE(asked(kDetailList, 4));
    EXPECT_EQ(requests(kDetailList)[3].param("index"), "40");
    EXPECT_EQ(list->detailDict().size(), 45u);

    // A pull-down brings the new entries on top.
    answer(kDetailList, detailPage(-2, 20, now));
    // The reply holds -2 to 17: two are new and go in front, 18 are held already, so 45 becomes
    // 47.
    list->loader()->refresh();
    ASSERT_TRUE(asked(kDetailList, 5));
    ASSERT_EQ(list->detailDict().size(), 47u);
    EXPECT_EQ(list->detailDict()[0].order_id, "-2");
    EXPECT_EQ(list->detailDict()[2].order_id, "0");

    // The footer: a lost page says so, an empty one ends the list.
    auto footer = list->loader()->footer();
    server().enqueue(kDetailList, standin::Reply::dropped());
    list->loader()->loadMore();
    ASSERT_TRUE(asked(kDetailList, 6));
    EXPECT_EQ(footer->titleForState(kits::RefreshState::WillRefresh), "加载失败,请检查网络");
    EXPECT_EQ(alertTitle(), "(none)");
    answer(kDetailList, {{"ret", 0}, {"msg", "没有更多"}});
    list->loader()->loadMore();
    ASSERT_TRUE(asked(kDetailList, 7));
    // "ret" 0 ends the list without showing its message, while the lost page above left the footer
    // able to load again.
    EXPECT_EQ(footer->state(), kits::RefreshState::NoMoreData);
    EXPECT_EQ(alertTitle(), "(none)");
    // A reply without "ret" tells and keeps the rows.
    answer(kDetailList, {{"msg", "列表异常"}, {"list", base::Json::array({{{"order_id", "x"}}})}});
    // The list in this reply has an entry that is not held yet, so a count still at 47 shows it
    // was ignored.
    list->loader()->refresh();
    ASSERT_TRUE(asked(kDetailList, 8));
    EXPECT_EQ(alertTitle(), "列表异常");
    dismissAlert();
    EXPECT_EQ(list->detailDict().size(), 47u);

    // A tap opens the entry's trade.
    answer(kOrder, {{"ret", 1}, {"order_sn", "S3"}});
    // After the refresh row 0 is entry -2, so row 5 is entry 3, whose order_sn is "S3".
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 5});
    ui.settle();
    auto trade = std::dynamic_pointer_cast<HNPTradeDetailViewController>(top());
    ASSERT_TRUE(trade);
    EXPECT_EQ(trade->order_sn(), "S3");
}

TEST_F(AccountPagesTest, TheTradeDetailShowsTheOrderAndLeadsToItsPostAndPeer)
{
    // order_from 1 is the buying side: the amount gets a minus sign and the chat label names the
    // seller. recharge_type 3 with currency_type "2" is shown as 余额.
    answer(kOrder,
        {{"ret", 1}, {"order_sn", "T1"}, {"order_from", 1}, {"order_name", "摄影入门"}, {"pay_money", "12.5"},
            {"recharge_type", 3}, {"currency_type", "2"}, {"create_time", "2026-12-16 10:30:00"},
            {"order_state", 1}, {"user_name", "山风"}, {"detail_url", "http://nowhere.example/x"},
            {"person_url", baseUrl() + "/site/app/10001/chat/20002"}});
    show(std::make_shared<ui::ViewController>());
    auto trade = std::make_shared<HNPTradeDetailViewController>("T1");
    push(trade);
    ASSERT_TRUE(asked(kOrder, 1));
    EXPECT_EQ(requests(kOrder)[0].param("order_sn"), "T1");
    EXPECT_EQ(trade->moneyNumLabel()->text(), "- 12.50 元");
    EXPECT_EQ(trade->chatLabel()->text(), "联系卖家");
    EXPECT_EQ(trade->tradeNameBtn()->currentTitle(), "摄影入门");
    EXPECT_FALSE(trade->orderNameCaption()->isHidden());
    EXPECT_EQ(trade->tradeStateLabel()->text(), "成功");
    EXPECT_EQ(trade->tradeTimeLabel()->text(), "2026-12-16 10:30:00");
    EXPECT_EQ(trade->tradeTypeLabel()->text(), "余额");
    EXPECT_EQ(trade->tradeNumberLabel()->text(), "T1");
    EXPECT_EQ(trade->tradePeopleBtn()->currentTitle(), "山风");

    // A chat link without the name finds nobody.
    trade->tradePeopleBtnClick();
    ui.settle();
    EXPECT_TRUE(shows("找不到联系人"));
    // An address the router does not take opens in the browser.
    trade->tradeBtnClick();
    ui.settle();
    EXPECT_TRUE(presentsBrowser(*trade));
    navigation->dismissViewController(false);
    ui.settle();

    // "ret" 0 is an order with nothing in it: the amount and the pay way stay.
    trade->handleReply(ActionRequest::read<accountactions::FetchTradeDetail>({{"ret", 0}}));
    // An empty order resets only part of the page. State, time and peer are cleared or set back
    // and the chat label turns to the buyer, while the name button keeps its old title even though
    // its caption is hidden.
    EXPECT_EQ(trade->moneyNumLabel()->text(), "- 12.50 元");
    EXPECT_EQ(trade->tradeTypeLabel()->text(), "余额");
    EXPECT_EQ(trade->tradeStateLabel()->text(), "未处理");
    EXPECT_EQ(trade->chatLabel()->text(), "联系买家");
    EXPECT_TRUE(trade->orderNameCaption()->isHidden());
    EXPECT_EQ(trade->tradeNameBtn()->currentTitle(), "摄影入门");
    EXPECT_EQ(trade->tradeTimeLabel()->text(), "");
    EXPECT_EQ(trade->tradePeopleBtn()->currentTitle(), "");
}

TEST_F(AccountPagesTest, AFaultyOrderReplyToastsAndClosesThePage)
{
    // A pushed page closes by a pop and a presented one by a dismissal. Both end conditions are
    // checked for each case, so neither a page left on the stack nor one still presented goes
    // unnoticed.
    struct Case {
        const char* name;
        bool presented;
    } cases[] = {{"pushed", false}, {"presented by a link", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        answer(kOrder, {{"msg", "x"}});
        show(std::make_shared<ui::ViewController>());
        auto opened = ScreenRouter::shared().open(routes::kTradeDetail, {{"order_sn", "T9"}}, navigation,
            c.presented ? ScreenRouter::How::Present : ScreenRouter::How::Push);
        ASSERT_TRUE(opened);
        ui.settle();
        ASSERT_TRUE(asked(kOrder, 1));
        EXPECT_TRUE(shows("流水异常"));
        // The toast is looked for first; this then gives the page time to close.
        run(1);
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_FALSE(navigation->presentedViewController());
    }
    // A lost reply keeps the page with its layout's texts.
    server().clearRequests();
    server().enqueue(kOrder, standin::Reply::dropped());
    auto trade = std::make_shared<HNPTradeDetailViewController>("");
    push(trade);
    ASSERT_TRUE(asked(kOrder, 1));
    EXPECT_EQ(top(), trade);
    EXPECT_EQ(trade->moneyNumLabel()->text(), "0.00");
}

TEST_F(AccountPagesTest, TheHelpPageAndTheWalletDetailOpen)
{
    show(std::make_shared<ui::ViewController>());
    auto help = std::make_shared<TRMCommonQuesViewController>();
    push(help);
    ASSERT_TRUE(help->webView());
    EXPECT_EQ(help->webView()->request()->url, baseUrl() + "/help/help.php?act=money");
    EXPECT_TRUE(help->webView()->scalesPageToFit);

    answer(kListRoute, {{"ret", 1}, {"list", base::Json::array({{{"draw_id", "1"}}})}});
    auto detail = std::dynamic_pointer_cast<HNPWalletDetailVc>(
        ScreenRouter::shared().open(routes::kWalletDetail, base::Json::object(), navigation).screen);
    ASSERT_TRUE(detail);
    ui.settle();
    ASSERT_TRUE(asked(kListRoute, 1));
    EXPECT_EQ(requests(kListRoute)[0].param("begin"), "0");
    EXPECT_EQ(requests(kListRoute)[0].param("plen"), "10");
    EXPECT_EQ(detail->dataList().size(), 1u);
    // One record is held but the row count is fixed at 10, so a row number must not be used
    // unchecked as an index into dataList.
    EXPECT_EQ(detail->numberOfRowsInSection(*detail->tableView(), 0), 10);
    // Ten wallet rows whatever came; a tap only lets its row go.
    for (long row = 0; row < HNPWalletDetailVc::kRows; ++row)
        EXPECT_TRUE(std::dynamic_pointer_cast<HNPWalletTableViewCell>(
            detail->cellForRowAtIndexPath(*detail->tableView(), {0, row})))
            << row;
    // Selected by hand first, because calling the delegate method does not itself select a row;
    // otherwise the check below would pass without the page deselecting anything.
    detail->tableView()->selectRow({0, 3}, false, ui::TableViewScrollPosition::None);
    detail->didSelectRowAtIndexPath(*detail->tableView(), {0, 3});
    ui.settle();
    EXPECT_FALSE(detail->tableView()->indexPathForSelectedRow());
    EXPECT_EQ(top(), detail);
    // "ret" 0 with "not_have" 1 ends the list. The request that gets it sends begin "1", with one
    // record held so far.
    answer(kListRoute, {{"ret", 0}, {"not_have", 1}});
    detail->footer()->beginRefreshing();
    ui.settle();
    ASSERT_TRUE(asked(kListRoute, 2));
    EXPECT_EQ(requests(kListRoute)[1].param("begin"), "1");
    EXPECT_EQ(detail->footer()->state(), kits::RefreshState::NoMoreData);
}

} // namespace
