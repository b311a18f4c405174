/*
 * Drives the sample wallet in process with hand-built POST requests and checks its replies for
 * phone and Alipay binding, withdrawals and their listing. The tests go through the fixture, whose
 * helpers build a request, pass it to the wallet with a member's uid and parse the JSON that comes
 * back. An SMS code is read from the log on stderr, then spent in a bind or a withdrawal. The
 * wallet and the set of passed password checks live in the fixture, so steps within one test build
 * on each other and their order matters.
 */
#include "StandinTestSupport.h"

#include "standin/SampleWallet.h"

#include "core/crypto/DesJsonField.h"

#include "base/JsonValue.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace velmora::test {
namespace {

using standin::Request;

// Takes the form by value and moves it into the request, so the fields keep the order the caller
// wrote them in.
Request withdrawRequest(const std::string& path, std::vector<std::pair<std::string, std::string>> form)
{
    Request request;
    request.method = "POST";
    request.path = path;
    request.form = std::move(form);
    return request;
}

// The whole record travels as the single form field "data". If the record can't be enciphered the
// request still goes out with an empty "data", so the failure shows in the wallet's answer and not
// here.
Request encipheredWithdrawal(const std::string& path, const base::Json& record)
{
    auto fields = DesJsonField::parameters(record);
    return withdrawRequest(path, {{"data", fields ? base::stringValue(*fields, "data") : ""}});
}

// The wallet of two members: one with both bindings, one with none.
class SampleWithdrawalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The call to value() makes a mistake in this literal stop the set-up instead of leaving
        // the tests with an empty wallet.
        wallet.load(base::parseJson(R"({"members": [
            {"phone_uid": "20009", "wallet": {"money": "350.00", "bound_phone": "13500000009",
                                              "bound_alipay": "13500000009"}},
            {"phone_uid": "20010", "wallet": {"money": "260.00"}}]})")
                        .value());
        // A password check passed by the member's own session, taken by the spending after it.
        wallet.setPasswordChecked([this](const std::string& uid) { return checked.erase(uid) > 0; });
        // Only 20009 has a password that passes; for 20010 every password is refused.
        wallet.setPasswordCheck(
            [](const std::string& uid, const std::string& pwd) { return uid == "20009" && pwd == "pass-9"; });
    }
    // An absent reply and a body that doesn't parse both come back as a default Json, so a caller
    // can't tell the two apart.
    base::Json ask(const Request& request, const std::string& uid)
    {
        auto reply = wallet.answer(request, uid);
        return reply ? base::parseJson(reply->body).value_or(base::Json()) : base::Json();
    }
    // Asks for a code for `phone` and reads it from the stand-in's log line ("" when none was sent).
    std::string code(const std::string& phone, const std::string& secret = standin::SampleWallet::kSmsSecret)
    {
        ::testing::internal::CaptureStderr();
        // The code is asked for without a member's uid. The reply is kept in `last`, because this
        // helper returns only the code and tests also want to see "ret".
        last = ask(encipheredWithdrawal("/sms/code/drawal_sms.jsp",
                       {{"secret_key", secret}, {"phone", phone}, {"app_kind", "k"}}),
            "");
        // The captured log needs a name of its own: the match below holds iterators into this
        // string and would dangle if it were a temporary.
        const std::string log = ::testing::internal::GetCapturedStderr();
        std::smatch match;
        static const std::regex line("the SMS for (\\d+) reads (\\d+)");
        // Only the first matching line is looked at, and its number must equal `phone`, so a code
        // sent to another phone counts as none sent.
        return std::regex_search(log, match, line) && match[1] == phone ? std::string(match[2]) : "";
    }
    // The account query goes out as plain form fields, unlike the binds and the withdrawal, which
    // are enciphered.
    base::Json account(const std::string& uid)
    {
        return ask(withdrawRequest("/wallet/user/account_info", {{"currency_type", "2"}}), uid);
    }
    // `password`: the member checked the password just before, as the code page does.
    base::Json withdraw(const std::string& uid, const std::string& sms, const std::string& phone,
        const std::string& money, bool password = true)
    {
        // The mark must be set before the request, since the wallet's callback erases it while
        // answering. Being a set, it holds at most one mark per member however often the password
        // is checked.
        if (password)
            checked.insert(uid);
        return ask(encipheredWithdrawal("/wallet/carry/user_withdraw",
                       {{"code", sms}, {"phone", phone}, {"withdraw_money", money}, {"currency_id", "4"},
                           {"currency_type", "2"}, {"order_name", "用户提现"}, {"app_kind", "k"}}),
            uid);
    }
    // `begin` is the number of entries to skip, not a page number: with a `plen` of 10 the third
    // page starts at "20".
    base::Json list(const std::string& uid, const std::string& begin, const std::string& plen = "10")
    {
        return ask(
            withdrawRequest("/wallet/carry/user_withdraw_list", {{"begin", begin}, {"plen", plen}}), uid);
    }

    // Takes the whole record so that a test can leave out "old_code" or "pwd" altogether.
    base::Json bindPhone(const std::string& uid, const base::Json& record)
    {
        return ask(encipheredWithdrawal("/wallet/bound/bound_phone", record), uid);
    }

    standin::SampleWallet wallet;
    // The reply to the latest request for a code; each call of code() overwrites it.
    base::Json last;
    // Members with a password check not yet spent: withdraw() adds the uid and the callback from
    // SetUp removes it.
    std::set<std::string> checked;
};

// Works on 20010, who starts with neither binding, and takes the steps in an order where each
// depends on what the earlier ones bound or used up.
TEST_F(SampleWithdrawalsTest, CodesBindThePhoneOnceAndTheAlipayAfterIt)
{
    EXPECT_EQ(code("13500000010", "wrong-secret"), "");
    EXPECT_EQ(base::intValue(last, "ret"), 0);
    const std::string sms = code("13500000010");
    // Stops the test here if no code was read, as the steps below would otherwise fail for the
    // wrong reason.
    ASSERT_EQ(sms.size(), 6u);
    EXPECT_EQ(base::intValue(last, "ret"), 1);

    // Before the phone is bound, "(null)" is no code.
    auto alipay = [&](const std::string& smsCode) {
        return base::intValue(ask(encipheredWithdrawal("/wallet/bound/bound_alipay",
                                      {{"code", smsCode}, {"phone", "13500000010"},
                                          {"alipay", "hua@example.com"}, {"app_kind", "k"}}),
                                  "20010"),
            "ret");
    };
    EXPECT_EQ(alipay("(null)"), 0);
    auto bind = [&](const std::string& smsCode) {
        return base::intValue(ask(encipheredWithdrawal("/wallet/bound/bound_phone",
                                      {{"code", smsCode}, {"phone", "13500000010"}, {"app_kind", "k"}}),
                                  "20010"),
            "ret");
    };
    // The wrong code must not use up the real one, which still has to bind on the next line.
    EXPECT_EQ(bind("000000"), 0);
    EXPECT_EQ(bind(sms), 1);
    EXPECT_EQ(bind(sms), 0) << "a code is used once";
    EXPECT_EQ(alipay("(null)"), 0) << "\"(null)\" is never a code";
    EXPECT_EQ(alipay(""), 0);
    // Binding the phone spent the code for phones only; it stays good for one Alipay binding, and
    // the next line shows it gone.
    EXPECT_EQ(alipay(sms), 1) << "the code the phone was just bound with";
    EXPECT_EQ(alipay(sms), 0) << "and only once";
    // An account already bound to an Alipay accepts a further binding when the code is fresh.
    EXPECT_EQ(alipay(code("13500000010")), 1) << "a fresh code to the bound phone";
    const base::Json info = account("20010");
    EXPECT_EQ(base::intValue(info, "is_bound_phone"), 1);
    EXPECT_EQ(base::intValue(info, "is_bound_alipay"), 1);
    // The reply gives the phone as a number, too large for 32 bits, hence the LL literal.
    EXPECT_EQ(info["bound_phone"], 13500000010LL);
    EXPECT_EQ(base::stringValue(info, "bound_alipay"), "hua@example.com");
    EXPECT_EQ(base::intValue(ask(withdrawRequest("/wallet/bound/bound_phone", {}), ""), "ret"), 0)
        << "no session";
}

// A session alone moves no money: the bound phone moves only with the old phone's code or the login
// password, and a withdrawal needs the member's password checked just before.
TEST_F(SampleWithdrawalsTest, ASessionAloneNeitherMovesThePhoneNorWithdraws)
{
    // An empty `oldCode` or `pwd` means that the field is left out of the record, not sent empty.
    struct Case {
        const char* name;
        const char* oldCode; // "sent": a code sent to the bound phone
        const char* pwd;
        int ret;
    };
    // The cases share one wallet, so their order counts. The four refusals leave 13500000009
    // bound, the fifth case moves it to 13500000077 and the sixth to 13500000078.
    const Case cases[] = {
        {"the new phone's code alone", "", "", 0},
        {"a made-up old code", "123456", "", 0},
        {"\"(null)\" as the old code", "(null)", "", 0},
        {"a wrong password", "", "wrong", 0},
        {"the old phone's code", "sent", "", 1},
        {"the login password", "", "pass-9", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bound = std::to_string(base::longLongValue(account("20009"), "bound_phone"));
        // Picks a number that differs from the bound one, so that a successful move can be told
        // from no change.
        const std::string next = bound == "13500000077" ? "13500000078" : "13500000077";
        // The bound phone's code is requested before the new phone's, so the "sent" case also
        // needs the second request to leave the first code valid.
        const std::string oldCode = std::string(c.oldCode) == "sent" ? code(bound) : c.oldCode;
        const std::string sms = code(next);
        base::Json record = {{"code", sms}, {"phone", next}, {"app_kind", "k"}};
        if (*c.oldCode)
            record["old_code"] = oldCode;
        if (*c.pwd)
            record["pwd"] = c.pwd;
        EXPECT_EQ(base::intValue(bindPhone("20009", record), "ret"), c.ret);
        // A refusal must leave the old number in place, whatever "ret" says.
        EXPECT_EQ(std::to_string(base::longLongValue(account("20009"), "bound_phone")), c.ret ? next : bound);
    }

    // Without the password checked, the bound phone's code sends nothing away.
    const std::string phone = std::to_string(base::longLongValue(account("20009"), "bound_phone"));
    // The code and the phone are both right here; the final false leaves out the password mark, so
    // that alone can cause the refusal.
    const base::Json refused = withdraw("20009", code(phone), phone, "350.00", false);
    EXPECT_EQ(base::intValue(refused, "ret"), 0);
    EXPECT_EQ(base::stringValue(refused, "msg"), "请先验证密码");
    EXPECT_EQ(base::stringValue(account("20009"), "sum"), "350.00");
    // The same withdrawal with the mark set takes the full balance, 350.00 down to 0.00, so an
    // amount equal to the balance is allowed.
    EXPECT_EQ(base::intValue(withdraw("20009", code(phone), phone, "350.00"), "ret"), 1);
    EXPECT_EQ(base::stringValue(account("20009"), "sum"), "0.00");
}

TEST_F(SampleWithdrawalsTest, AWithdrawalDebitsOnceAndIsListedWithItsSteps)
{
    const std::string sms = code("13500000009");
    // One hundredth more than the balance of 350.00. Each refused attempt has its own fresh code,
    // so a spent code can't be the cause.
    EXPECT_EQ(base::intValue(withdraw("20009", sms, "13500000009", "350.01"), "ret"), 0);
    const std::string again = code("13500000009");
    EXPECT_EQ(base::intValue(withdraw("20009", again, "13500000010", "100"), "ret"), 0)
        << "not the bound phone";
    const std::string third = code("13500000009");
    const base::Json first = withdraw("20009", third, "13500000009", "100.00");
    ASSERT_EQ(base::intValue(first, "ret"), 1);
    EXPECT_FALSE(base::stringValue(first, "date").empty());
    // The replies are compared whole, "draw_id" and "date" included, so a replay may not create a
    // second withdrawal.
    EXPECT_EQ(withdraw("20009", third, "13500000009", "100.00"), first)
        << "a replay answers the first answer";
    // 350.00 less one 100.00: neither the two refusals nor the replay took anything.
    EXPECT_EQ(base::stringValue(account("20009"), "sum"), "250.00");

    const base::Json page = list("20009", "0");
    ASSERT_EQ(base::intValue(page, "ret"), 1);
    // A single entry shows that the refusals and the replay weren't recorded either.
    ASSERT_EQ(page["list"].size(), 1u);
    EXPECT_EQ(base::stringValue(page["list"][0], "draw_money"), "100.00");
    EXPECT_EQ(base::intValue(page["list"][0], "status"), 1);
    // Starting at 1 skips the only entry. Being past the end is answered with "ret" 0 and
    // "no_have" 1.
    const base::Json end = list("20009", "1");
    EXPECT_EQ(base::intValue(end, "ret"), 0);
    EXPECT_EQ(base::intValue(end, "no_have"), 1);
    EXPECT_EQ(base::intValue(list("20010", "0"), "ret"), 0) << "a member without withdrawals";

    // The "draw_id" of the withdrawal reply is what the detail request expects as "withdraw_id".
    const std::string id = base::stringValue(first, "draw_id");
    const base::Json detail
        = ask(withdrawRequest("/wallet/carry/get_withdraw", {{"withdraw_id", id}}), "20009");
    EXPECT_EQ(base::intValue(detail, "ret"), 1);
    // The request named no Alipay account; this is the one bound to the member in SetUp.
    EXPECT_EQ(base::stringValue(detail, "alipay"), "13500000009");
    EXPECT_EQ(detail["audit_list"].size(), 2u);
    EXPECT_EQ(base::intValue(
                  ask(withdrawRequest("/wallet/carry/get_withdraw", {{"withdraw_id", id}}), "20010"), "ret"),
        0)
        << "another member's withdrawal";
}

// Checks the sample file itself as well as the wallet's paging over it, so changes to the sample's
// entries may need new numbers here.
TEST_F(SampleWithdrawalsTest, TheSampleHoldsTwentyFiveWithdrawalsInEveryState)
{
    std::ifstream file(VELMORA_SOURCE_DIR "/resources/sample/withdrawals.json");
    std::stringstream text;
    text << file.rdbuf();
    const base::Json sample = base::parseJson(text.str()).value();
    wallet.loadWithdrawals(sample);
    ASSERT_EQ(sample["withdrawals"].size(), 25u);
    std::set<long long> states;
    // A std::set is sorted, so its first and last elements are the shortest and longest audit
    // lists found.
    std::set<size_t> lengths;
    for (const auto& item : sample["withdrawals"]) {
        states.insert(base::longLongValue(item, "status"));
        lengths.insert(item["audit_list"].size());
    }
    // Comparing the whole set proves that each of the three states occurs and that no other does.
    EXPECT_EQ(states, (std::set<long long>{0, 1, 2}));
    EXPECT_EQ(*lengths.begin(), 1u);
    EXPECT_EQ(*lengths.rbegin(), 5u);
    // The withdraw notices of the sample link to these.
    for (const char* id : {"88001", "88002"})
        EXPECT_EQ(
            base::intValue(
                ask(withdrawRequest("/wallet/carry/get_withdraw", {{"withdraw_id", id}}), "20001"), "ret"),
            1)
            << id;
    // Pages of ten, newest first, to the end.
    EXPECT_EQ(list("20009", "0")["list"].size(), 10u);
    EXPECT_EQ(base::stringValue(list("20009", "0")["list"][0], "draw_id"), "88124");
    // 20009 has 23 of the 25 entries, so the pages hold 10, 10 and 3.
    EXPECT_EQ(list("20009", "20")["list"].size(), 3u);
    // An offset equal to the number of entries is already past the end.
    EXPECT_EQ(base::intValue(list("20009", "23"), "no_have"), 1);
}

} // namespace
} // namespace velmora::test
