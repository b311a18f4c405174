/*
 * Checks how the wallet turns service replies into what the member reads: account cards, detail
 * rows, trade amounts, states and pay ways, and the ids found in trade links. The table tests
 * build a model from JSON or take a literal, ask for the text and compare it with the expected
 * one. The row-list tests instead feed pages to AccountDetailRows through its loader view and look
 * at the order and number of rows left. The fixtures set the language to Chinese first, because
 * the texts they expect are mostly Chinese.
 */
#include "wallet/accounts/AccountTexts.h"
#include "wallet/accounts/AccountDetailRows.h"
#include "wallet/accounts/HNPTradeDetailModel.h"

#include "support/VelmoraTest.h"

#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using velmora::test::VelmoraTest;

// The sum is JSON rather than text, so a case can send it as a string or as a number.
QMAccount account(long long type, base::Json sum, std::string name = "积分")
{
    return QMAccount::modelWithDic({{"currency_type", type}, {"sum", sum}, {"currency_name", name}});
}

TEST(AccountTextsTest, CardsWriteTheBalanceOfTheirKindExactly)
{
    // Kinds 1 and 3 share the points picture and icon, but kind 3 writes no balance. Kind 1 rounds
    // halves away from zero, so 12.5 gives 13 and -2.5 gives -3. Kind 2 keeps two places; its
    // largest case has more digits than a double holds, so the amount must not pass through one.
    struct Case {
        QMAccount account;
        const char* picture;
        const char* icon;
        const char* balance;
    } cases[] = {
        {account(1, "12.6"), accounttexts::kPointsCard, accounttexts::kPointsIcon, "13"},
        {account(1, 12.5), accounttexts::kPointsCard, accounttexts::kPointsIcon, "13"},
        {account(1, "12.49"), accounttexts::kPointsCard, accounttexts::kPointsIcon, "12"},
        // Rounded once, to the point: not to the fen first and then again.
        {account(1, "0.497"), accounttexts::kPointsCard, accounttexts::kPointsIcon, "0"},
        {account(1, "1.4955"), accounttexts::kPointsCard, accounttexts::kPointsIcon, "1"},
        {account(1, 1.4955), accounttexts::kPointsCard, accounttexts::kPointsIcon, "1"},
        {account(1, "-2.5"), accounttexts::kPointsCard, accounttexts::kPointsIcon, "-3"},
        {account(2, 5, "余额"), accounttexts::kMoneyCard, accounttexts::kMoneyIcon, "¥ 5.00"},
        {account(2, "92233720368547758.07", "余额"), accounttexts::kMoneyCard, accounttexts::kMoneyIcon,
            "¥ 92233720368547758.07"},
        {account(3, "80", "金豆"), accounttexts::kPointsCard, accounttexts::kPointsIcon, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        const accounttexts::Card card = accounttexts::cardOf(c.account);
        EXPECT_EQ(card.picture, c.picture);
        EXPECT_EQ(card.icon, c.icon);
        EXPECT_EQ(card.balance, c.balance);
        EXPECT_EQ(card.title, c.account.currency_name);
    }
    // 15000 units are 150.00, so a unit is a hundredth and the last four of the six places are
    // zeros.
    EXPECT_EQ(accounttexts::sixPlaces(Money::fromUnits(15000)), "150.000000");
    EXPECT_EQ(accounttexts::sixPlaces(Money::fromUnits(19999)), "199.990000");
}

TEST(AccountTextsTest, WithdrawingOpensAtExactlyTwoHundredYuan)
{
    // The typed text is brought to two places before the comparison: 199.995 becomes 200.00 and
    // opens, 199.99 stays short. Empty, unreadable and negative sums do not open.
    struct Case {
        const char* sum;
        bool opens;
    } cases[] = {{"200", true}, {"200.00", true}, {"199.99", false}, {"199.990000", false}, {"199.995", true},
        {"", false}, {"abc", false}, {"-500", false}, {"92233720368547758.07", true}, {"200.000000", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sum);
        EXPECT_EQ(accounttexts::canWithdraw(accounttexts::typedMoney(c.sum)), c.opens);
    }
}

class AccountTextsTimeTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }
};

TEST_F(AccountTextsTimeTest, DetailRowsSignColourAndAmountByKind)
{
    const long long now = static_cast<long long>(std::time(nullptr));
    // Only order_from 1 gives the minus sign and the spending colour, as text or as a number; 2, 0
    // and a missing field count as income. The account type sets the places: 100 under type 1
    // stays whole, 12.5 under type 2 becomes 12.50. An unreadable amount shows 0.00 but keeps its
    // sign.
    struct Case {
        base::Json entry;
        const char* type;
        const char* amount;
        bool spending;
    } cases[] = {
        {{{"order_from", "1"}, {"integral", "12.5"}}, "2", "- 12.50", true},
        {{{"order_from", 1}, {"integral", 12.5}}, "2", "- 12.50", true},
        {{{"order_from", "2"}, {"integral", "100"}}, "1", "+ 100", false},
        {{{"integral", "100"}}, "1", "+ 100", false},
        {{{"order_from", "0"}, {"integral", "0.10"}}, "2", "+ 0.10", false},
        {{{"order_from", "1"}, {"integral", "garbage"}}, "2", "- 0.00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        base::Json entry = c.entry;
        entry["create_time_i"] = std::to_string(now - 30);
        const auto texts = accounttexts::detailTexts(QMAccountDetail::modelWithDic(entry), c.type);
        EXPECT_EQ(texts.amount, c.amount);
        EXPECT_EQ(texts.color, c.spending ? accounttexts::spendingColor() : accounttexts::incomeColor());
        EXPECT_EQ(texts.time, "刚刚");
    }
    // 400 days is longer than even a leap year, so the entry falls in an earlier calendar year on
    // whichever day the test runs.
    const long long lastYear = now - 400LL * 24 * 3600;
    const auto old = accounttexts::detailTexts(
        QMAccountDetail::modelWithDic({{"create_time_i", std::to_string(lastYear)}}), "1");
    EXPECT_EQ(old.time, TimeUtil::getFriendlySimpleTime(lastYear));
    // The comparison above would pass whatever TimeUtil returned; the length in bytes pins the
    // text down without a date that changes daily.
    EXPECT_EQ(old.time.size(), 10u) << old.time;
}

base::Json entry(
    const std::string& id, long long time, const std::string& from = "1", std::string amount = "1")
{
    return {{"order_id", id}, {"order_sn", "S" + id}, {"order_from", from}, {"integral", amount},
        {"create_time_i", std::to_string(time)}, {"order_name", "n" + id}};
}

std::vector<std::string> ids(const AccountDetailRows& rows)
{
    std::vector<std::string> out;
    for (const auto& row : rows.rows())
        out.push_back(row.order_id);
    return out;
}

TEST(AccountDetailRowsTest, PagesGrowAtTheEndPullDownsAtTheTopAndNothingIsListedTwice)
{
    AccountDetailRows rows;
    // Plays the page loader's part: a first page clears, items are appended one by one, and
    // pageTaken closes the page. The clear does not lose the rows held, as the later pull-downs
    // show.
    auto page = [&](bool first, std::vector<base::Json> items) {
        PageLoader::Rows view = rows.loaderRows();
        if (first)
            view.clear();
        for (const auto& item : items)
            view.append(item);
        view.pageTaken(first);
    };
    // A charge and its payment in one second are two entries.
    page(true, {entry("c", 100, "2"), entry("p", 100, "1"), entry("3", 90)});
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"c", "p", "3"}));
    // The same page sent again adds nothing, nor does one entry twice in a page.
    page(false, {entry("c", 100, "2"), entry("p", 100, "1"), entry("4", 80), entry("4", 80)});
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"c", "p", "3", "4"}));
    // A pull-down puts only the new ones on top, in the service's order; nothing goes away.
    page(true, {entry("n1", 300), entry("n2", 200), entry("c", 100, "2")});
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"n1", "n2", "c", "p", "3", "4"}));
    page(true, {});
    EXPECT_EQ(rows.count(), 6);
    // Separators inside the parts cannot make two entries one.
    page(false,
        {entry("a\x1f"
               "b",
             1),
            entry("a", 1,
                "\x1f"
                "b1")});
    // Six rows and two new ones. The id and order_from of both entries run together to the same
    // bytes, so a key made by plain joining would drop one. The literals are split because \x
    // would take the b as another hex digit.
    EXPECT_EQ(rows.count(), 8);
}

TEST(AccountDetailRowsTest, TheNextPageStartsAtTheWholePagesHeld)
{
    // The start is the number held cut down to a multiple of 20: 45 rows give 40, so the part page
    // is asked for again and its known rows fall to the check for duplicates.
    struct Case {
        int held;
        long begin;
    } cases[] = {{0, 0}, {19, 0}, {20, 20}, {40, 40}, {45, 40}, {60, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        AccountDetailRows rows;
        PageLoader::Rows view = rows.loaderRows();
        // Distinct ids keep the rows from being taken for duplicates, so held is the true count.
        for (int i = 0; i < c.held; ++i)
            view.append(entry(std::to_string(i), 1000 - i));
        EXPECT_EQ(view.nextBegin(), c.begin);
    }
}

class TradeDetailModelTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }
};

// The service names its currencies in Chinese; a card names those the tables know in the member's
// language, the others as the service wrote them.
TEST_F(TradeDetailModelTest, CardsNameTheCurrencyInTheMembersLanguage)
{
    QLLocalizable::setUserlanguage("en");
    EXPECT_EQ(accounttexts::cardOf(account(2, 5, "余额")).title, "Balance");
    EXPECT_EQ(accounttexts::cardOf(account(1, 5, "积分")).title, "Points");
    EXPECT_EQ(accounttexts::cardOf(account(3, "80", "金豆")).title, "金豆");
    QLLocalizable::initUserLanguageToChinese();
}

TEST_F(TradeDetailModelTest, TheAmountByDirectionAndCurrency)
{
    // order_from 0 is income, the other values here are spending. Points income reads integral, so
    // the first case gives 100 and ignores the pay_money of 9; points spending reads pay_money.
    // Currency 2 shows two places, 0.125 becoming 0.13. An unknown or missing currency gives no
    // amount at all, not a zero.
    struct Case {
        base::Json reply;
        std::optional<std::string> amount;
    } cases[] = {
        {{{"order_from", 0}, {"currency_type", "1"}, {"integral", 100}, {"pay_money", "9"}}, "+ 100 积分"},
        {{{"order_from", "3"}, {"currency_type", 1}, {"pay_money", "30"}}, "- 30 积分"},
        {{{"order_from", 1}, {"currency_type", "2"}, {"pay_money", "12.5"}}, "- 12.50 元"},
        {{{"order_from", 0}, {"currency_type", "2"}, {"pay_money", 0.125}}, "+ 0.13 元"},
        {{{"order_from", 0}, {"currency_type", "2"}, {"pay_money", "x"}}, "+ 0.00 元"},
        {{{"order_from", 1}, {"currency_type", "5"}, {"pay_money", "1"}}, std::nullopt},
        {{{"ret", 0}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        EXPECT_EQ(HNPTradeDetailModel::modelWithDic(c.reply).amountText("积分"), c.amount);
    }
    // The money unit speaks the member's language.
    QLLocalizable::setUserlanguage("en");
    // Reuses the third case by its index, so a row put in before it changes what is checked here.
    EXPECT_EQ(HNPTradeDetailModel::modelWithDic(cases[2].reply).amountText("积分"), "- 12.50 yuan");
}

TEST_F(TradeDetailModelTest, StatesAndPayWays)
{
    // A missing order_state counts as 0, while 2 has no text. recharge_type 3 depends on the
    // currency: type 1 takes the name passed in, marked as not localised, type 2 the fixed 余额, and
    // an unreadable type gives no way.
    struct Case {
        base::Json reply;
        std::optional<std::string> state;
        std::optional<std::string> way;
        bool localised;
    } cases[] = {
        {{{"order_state", 0}, {"recharge_type", 1}}, "未处理", "支付宝", true},
        {{{"order_state", "1"}, {"recharge_type", "2"}}, "成功", "网银", true},
        {{{"order_state", 2}, {"recharge_type", 4}}, std::nullopt, "内购", true},
        {{{"recharge_type", 3}, {"currency_type", "1"}}, "未处理", "金豆", false},
        {{{"recharge_type", 3}, {"currency_type", "2"}}, "未处理", "余额", true},
        {{{"recharge_type", 3}, {"currency_type", "x"}}, "未处理", std::nullopt, false},
        {{{"order_state", 2}, {"recharge_type", 5}}, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        const auto model = HNPTradeDetailModel::modelWithDic(c.reply);
        EXPECT_EQ(model.stateKey(), c.state);
        const auto way = model.payWay("金豆");
        // Ends the test on a mismatch, since the expected way is dereferenced below.
        ASSERT_EQ(way.has_value(), c.way.has_value());
        if (way) {
            EXPECT_EQ(way->text, *c.way);
            EXPECT_EQ(way->localised, c.localised);
        }
    }
    EXPECT_FALSE(HNPTradeDetailModel::modelWithDic({{"ret", 0}}).order_name);
    EXPECT_EQ(HNPTradeDetailModel::modelWithDic({{"order_name", 5}}).order_name, "5");
}

TEST_F(TradeDetailModelTest, PostAndChatLinksUnderEitherSpellingOfTheAppKind)
{
    // Links write the same app as tolvex_10001 or as 10001. Both must match, and 10002 must not.
    const tradelinks::Site site{"http://h/site/", "tolvex_10001", "10001"};
    // The id runs to the next slash or the end, so 900002/more gives 900002. An empty id is no
    // post.
    struct PostCase {
        const char* link;
        std::optional<std::string> id;
    } posts[] = {
        {"http://h/site/app/10001/post/900001", "900001"},
        {"http://h/site/app/tolvex_10001/post/900002/more", "900002"},
        {"http://h/site/app/10001/post/", std::nullopt},
        {"http://h/site/app/10001/post", std::nullopt},
        {"http://h/site/app/10002/post/5", std::nullopt},
        {"http://h/site/Ev2024", std::nullopt},
        {"", std::nullopt},
    };
    for (const PostCase& c : posts) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(tradelinks::postIdOf(c.link, site), c.id);
    }
    // A null uid means that no peer is expected. The uid and the name must both be there and not
    // empty; what follows the name's slash is dropped.
    struct ChatCase {
        const char* link;
        const char* uid;
        const char* name;
    } chats[] = {
        {"http://h/site/app/10001/chat/20002/山风", "20002", "山风"},
        {"http://h/site/app/tolvex_10001/chat/20004/苏苏/x", "20004", "苏苏"},
        {"http://h/site/app/10001/chat/20004", nullptr, nullptr},
        {"http://h/site/app/10001/chat/20004/", nullptr, nullptr},
        {"http://h/site/app/10001/chat//name", nullptr, nullptr},
        {"http://h/site/app/10001/post/1/2", nullptr, nullptr},
    };
    for (const ChatCase& c : chats) {
        SCOPED_TRACE(c.link);
        const auto peer = tradelinks::chatPeerOf(c.link, site);
        ASSERT_EQ(peer.has_value(), c.uid != nullptr);
        if (peer) {
            EXPECT_EQ(peer->uid, c.uid);
            EXPECT_EQ(peer->name, c.name);
        }
    }
}

} // namespace
