#include "support/ServiceTest.h"

#include "posts/public/KRCollection.h"
#include "posts/public/KRPraise.h"
#include "posts/public/KRReport.h"

#include "core/app/KRAppSetting.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include <functional>
#include <optional>

using namespace velmora::test;

namespace {

// Holds the three completion arguments as they came. In these tests the error is set for a missing
// login or a failed connection, and a refusal by the server comes without one.
struct Outcome {
    bool success = false;
    std::string msg;
    std::optional<KRActError> error;
};

class ActRequestTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }

    // The row stays in the store once saved, so a test covering both states has to do its logged
    // out rounds first.
    static void logIn()
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    // Clears the previous outcome before handing out the completion, so a value found afterwards
    // belongs to the new call. The completion captures this fixture and must not be called after
    // it is gone.
    KRActCompleted recorder()
    {
        outcome.reset();
        return [this](bool success, const std::string& msg, const std::optional<KRActError>& error) {
            outcome = Outcome{success, msg, error};
        };
    }

    // Empty until a completion has run, which is the condition the waiting loops look for.
    std::optional<Outcome> outcome;
};

using Keys = std::vector<std::pair<std::string, std::string>>;

struct Act {
    const char* name;
    std::function<net::HttpTask(KRActCompleted)> call;
    const char* route;
    Keys keys; // the keys the act builds, in order (the praise's coordinates are checked apart)
    // The answer field that decides success. It is "ret" for acts that change something, while
    // each question has a key of its own.
    const char* decidingKey;
    const char* loginText; // "" for an act without a login check
    // Empty for the praise and its cancel, which hand on no text when the connection fails.
    const char* failureText;
};

// The table is built once, on the first call, and the returned reference stays valid for the rest
// of the run.
const std::vector<Act>& acts()
{
    static const std::vector<Act> table = {
        {"praise",
            [](KRActCompleted done) { return KRPraise::praiseWithKindId("51", "300", "20001", 1, done); },
            "lbbs/bbs_praise_add",
            {{"support_id", "51"}, {"be_praised_uid", "300"}, {"praise_uid", "20001"}, {"praise_kind", "1"},
                {"addr", "杭州西湖"}},
            "ret", "", ""},
        {"cancel praise",
            [](KRActCompleted done) {
                // The praise and its cancel have separate routes, and the cancel sends no address.
                return KRPraise::cancelPraiseWithKindId("77", "300", "20001", 2, done);
            },
            "lbbs/bbs_praise_del",
            {{"support_id", "77"}, {"be_praised_uid", "300"}, {"praise_uid", "20001"}, {"praise_kind", "2"}},
            "ret", "", ""},
        {"is praised",
            [](KRActCompleted done) { return KRPraise::isPraiseWithKindId("51", "20001", 1, done); },
            "lbbs/get_user_acts", {{"post_id", "51"}, {"uid", "20001"}, {"act_kind", "1"}}, "isSupport", "",
            "查询失败！"},
        {"collect",
            [](KRActCompleted done) {
                // Collecting uses the same route as reporting. The two differ in op, "0" here and
                // "1" there, and in the reason, which is sent empty for a collection.
                return KRCollection::collectionWithKindId("51", "300", "20001", 1, done);
            },
            "lbbs/bbs_act_add",
            {{"post_id", "51"}, {"owner_uid", "300"}, {"uid", "20001"}, {"op", "0"}, {"reason", ""},
                {"act_kind", "1"}},
            "ret", "请登录后再收藏！", "收藏失败！"},
        {"cancel collection",
            [](KRActCompleted done) {
                // The cancel takes no owner, so its fields have neither owner_uid nor reason.
                return KRCollection::cancelCollectionWithKindId("77", "20001", 2, done);
            },
            "lbbs/bbs_act_del", {{"post_id", "77"}, {"uid", "20001"}, {"op", "0"}, {"act_kind", "2"}}, "ret",
            "请登录后再取消收藏！", "取消收藏失败！"},
        {"is collected",
            [](KRActCompleted done) { return KRCollection::isCollectionWithKindId("51", "20001", 1, done); },
            "lbbs/get_user_acts", {{"post_id", "51"}, {"uid", "20001"}, {"act_kind", "1"}}, "isCollect", "",
            "查询失败！"},
        {"report",
            [](KRActCompleted done) {
                // The reason given here must arrive unchanged in the request.
                return KRReport::reportWithKindId("51", "300", "20001", 1, "广告刷屏", done);
            },
            "lbbs/bbs_act_add",
            {{"post_id", "51"}, {"owner_uid", "300"}, {"uid", "20001"}, {"op", "1"}, {"reason", "广告刷屏"},
                {"act_kind", "1"}},
            "ret", "请登录后再举报！", "举报失败！"},
        {"is reported",
            [](KRActCompleted done) { return KRReport::isReportWithKindId("51", "20001", 1, done); },
            "lbbs/get_user_acts", {{"post_id", "51"}, {"uid", "20001"}, {"act_kind", "1"}}, "isReport", "",
            "查询失败！"},
    };
    return table;
}

// Three of the eight rows have a login text and must be refused locally. The other five send their
// request even without a member.
TEST_F(ActRequestTest, LoggedOutCollectionsAndReportSendNothingWhileTheRestGoOut)
{
    for (const auto& act : acts()) {
        SCOPED_TRACE(act.name);
        // Several rows share a route, so requests from earlier rows would spoil the count for this
        // one.
        server().clearRequests();
        if (!act.loginText[0])
            server().enqueue(act.route, standin::Reply::json({{act.decidingKey, 1}, {"msg", "成功"}}));
        act.call(recorder());
        if (act.loginText[0]) {
            // There is no waiting before this check, so the refusal has to be reported during the
            // call itself.
            ASSERT_TRUE(outcome);
            EXPECT_FALSE(outcome->success);
            EXPECT_EQ(outcome->msg, act.loginText);
            ASSERT_TRUE(outcome->error);
            EXPECT_EQ(outcome->error->code, 10001);
            EXPECT_EQ(outcome->error->domain, "您还未登录");
            // Gives a request sent by mistake the time to arrive before its absence is checked.
            waitUntilIdle();
            EXPECT_TRUE(server().requests(act.route).empty());
        } else {
            ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
            EXPECT_TRUE(outcome->success);
            EXPECT_EQ(outcome->msg, "成功");
            EXPECT_EQ(server().requests(act.route).size(), 1u);
        }
    }
}

TEST_F(ActRequestTest, LoggedInActsSendTheirKeysInOrderAndReadTheirDecidingKey)
{
    logIn();
    // The praise reads its address from this setting, and the table expects the same text under
    // addr.
    KRAppSetting::standardSetting().address = "杭州西湖";
    struct Answer {
        const char* name;
        // Takes the deciding key, so one answer serves all rows: for "isCollect" the first becomes
        // isCollect 1 with a message.
        std::function<base::Json(const std::string& key)> reply;
        bool success;
    };
    const std::vector<Answer> answers = {
        {"yes as a number",
            [](const std::string& key) {
                return base::Json{{key, 1}, {"msg", "好"}};
            },
            true},
        // "0" as text: a refusal, whose message is handed on.
        {"no as text",
            [](const std::string& key) {
                return base::Json{{key, "0"}, {"msg", "已经操作过"}};
            },
            false},
        // A question answered with "ret" only: its own key is missing, so NO.
        {"key missing",
            [](const std::string&) {
                return base::Json{{"ret", 1}, {"msg", "好"}};
            },
            false},
    };
    for (const auto& act : acts()) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(act.name) + ": " + answer.name);
            // For a row decided by "ret" this answer would be a yes, since it holds ret 1, so the
            // case makes sense only for the questions.
            if (std::string(act.decidingKey) == "ret" && std::string(answer.name) == "key missing")
                continue;
            server().clearRequests();
            const base::Json reply = answer.reply(act.decidingKey);
            server().enqueue(act.route, standin::Reply::json(reply));
            act.call(recorder());
            ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
            EXPECT_EQ(outcome->success, answer.success);
            // The server's message is handed on for a refusal too, in place of the act's own
            // failure text.
            EXPECT_EQ(outcome->msg, reply["msg"].get<std::string>());
            EXPECT_FALSE(outcome->error);

            const auto sent = server().requests(act.route);
            ASSERT_EQ(sent.size(), 1u);
            Keys mine;
            // The outer loop follows the request, so the collected fields keep the order in which
            // they were sent. Fields outside the row's list are ignored.
            for (const auto& field : sent[0].query)
                for (const auto& want : act.keys)
                    if (field.first == want.first)
                        mine.push_back(field);
            EXPECT_EQ(mine, act.keys);
            // Only the praise carries the place; the cancel and the question name nothing more.
            const bool isPraise = std::string(act.name) == "praise";
            // A field that was not sent reads as an empty text, which is what the other seven acts
            // must show.
            EXPECT_EQ(
                sent[0].param("gps_lng"), isPraise ? KRAppSetting::standardSetting().longitudeStr() : "");
            if (isPraise) {
                // A decimal point shows that a real coordinate was written, as two empty texts
                // would also pass the comparison above.
                EXPECT_NE(sent[0].param("gps_lng").find('.'), std::string::npos);
            }
        }
    }
}

TEST_F(ActRequestTest, TransportFailureGivesTheFailureTextAndTheError)
{
    // Without a member, three of the acts would be refused before reaching the network and this
    // failure would never occur for them.
    logIn();
    for (const auto& act : acts()) {
        SCOPED_TRACE(act.name);
        server().enqueue(act.route, standin::Reply::dropped());
        act.call(recorder());
        ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
        EXPECT_FALSE(outcome->success);
        EXPECT_EQ(outcome->msg, act.failureText);
        ASSERT_TRUE(outcome->error);
        // The transport mark tells a broken connection from the login refusal, which carries code
        // 10001.
        EXPECT_TRUE(outcome->error->transport);
    }
}

TEST_F(ActRequestTest, FailureLineFallsBackToTheNetworkTextWithoutAMessage)
{
    // The prefix is the same in both cases; an empty message is replaced by the advice to check
    // the network.
    EXPECT_EQ(KRActRequest::failureText("已经收藏过"), "原因:已经收藏过");
    EXPECT_EQ(KRActRequest::failureText(""), "原因:请检查网络连接");
}

// Without a completion an act still goes out (logged out, those that need a member do not), and its
// answer, refusal or failure reaches nobody: the empty completion is never called, which would throw.
TEST_F(ActRequestTest, AShortFormReportsToNobody)
{
    // Logged out comes first because the member row stays in place after logIn.
    for (const bool loggedIn : {false, true}) {
        if (loggedIn)
            logIn();
        for (const auto& act : acts()) {
            const std::pair<const char*, standin::Reply> answers[] = {
                {"yes", standin::Reply::json({{act.decidingKey, 1}, {"msg", "好"}})},
                {"no", standin::Reply::json({{act.decidingKey, 0}, {"msg", "已经操作过"}})},
                {"dropped", standin::Reply::dropped()},
            };
            for (const auto& [answer, reply] : answers) {
                SCOPED_TRACE(
                    std::string(act.name) + ", " + answer + (loggedIn ? ", logged in" : ", logged out"));
                server().clearRequests();
                // An answer is queued only when a request is expected. One left unused would wait
                // on the route and could answer a later act instead.
                const bool sends = loggedIn || !act.loginText[0];
                if (sends)
                    server().enqueue(act.route, reply);
                act.call(KRActCompleted{});
                if (sends) {
                    // The request has to be seen arriving first, so that the wait for idle below
                    // covers its answer as well.
                    ASSERT_TRUE(pumpUntil([&] { return server().requests(act.route).size() == 1; }));
                }
                waitUntilIdle();
                // Checked after everything has settled, so a second request or one sent despite
                // the missing login would show.
                EXPECT_EQ(server().requests(act.route).size(), sends ? 1u : 0u);
            }
        }
    }
}

} // namespace
