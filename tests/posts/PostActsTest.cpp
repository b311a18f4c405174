/*
 * Checks the acts a member can do on a post: praising, collecting and reporting, taking the first
 * two back, and asking whether each was done. One table holds, for each act, its call, route,
 * expected keys and texts, and every test walks that table under other conditions: logged out,
 * logged in, connection dropped, no completion given. Results come back through a callback into
 * the fixture's outcome, so a test queues the server's reply, makes the call and pumps until the
 * outcome is set.
 */
#include "support/ServiceTest.h"

#include "models/posts/KRCollection.h"
#include "models/posts/KRPraise.h"
#include "models/posts/KRReport.h"
#include "models/posts/PostActions.h"

#include "core/location/LastPosition.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include <functional>
#include <optional>
#include <type_traits>

using namespace velmora::test;

namespace {

// What an act came to, as its callers read it: done (for a question: answered yes), the text the
// member is told, and whether it was the transport that failed.
struct Outcome {
    bool success = false;
    std::string msg;
    // Kept beside success, which is false alike for an act held back at the login check, a no from
    // the server and a lost connection.
    ActionOutcome outcome = ActionOutcome::Failed;
    bool transport = false;
};

using Record = std::function<void(const Outcome&)>;

// Sends `act` without an owning screen, its result turned into an Outcome for `record`, or with no
// completion at all when `record` is empty.
template <typename Act> net::HttpTask sendAct(const Act& act, Record record)
{
    // An empty record has to be passed on as an empty completion. Wrapped in the lambda below it
    // would look like a real one, and calling the empty function inside would throw.
    if (!record)
        return postactions::send(act, {});
    return postactions::send(act, [record](const ActionResult<typename Act::Data>& result) {
        bool success = result.isDone();
        // A question can be done and still be answered no, so its bool counts too. The data is
        // read only after isDone held, and for other acts this branch is not compiled at all.
        if constexpr (std::is_same_v<typename Act::Data, bool>)
            success = success && result.data();
        record(Outcome{success, postactions::toldText<Act>(result), result.outcome(), result.error().has_value()});
    });
}

class PostActsTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }

    // Saves a member with the uid the table's acts use. It returns void because ASSERT_TRUE needs
    // that, and a failure there leaves this function only.
    static void logIn()
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    // Call it anew for each act: the reset is what makes a later has_value() mean that this act
    // answered and not the one before. The callback writes into the fixture, so it must not
    // outlive the test.
    Record recorder()
    {
        outcome.reset();
        return [this](const Outcome& heard) { outcome = heard; };
    }

    std::optional<Outcome> outcome;
};

using Keys = std::vector<std::pair<std::string, std::string>>;

struct Act {
    const char* name;
    std::function<net::HttpTask(Record)> call;
    const char* route;
    Keys keys; // the keys the act builds, in order (the praise's coordinates are checked apart)
    const char* decidingKey;
    const char* loginText; // "" for an act without a login check
    const char* failureText;
};

// Routes are shared, so a row is told apart by more than its route. Collecting and reporting both
// add an act and differ in op, 0 or 1; the three questions send the same keys and differ only in
// the key read from the reply. Tests that count requests therefore clear them before each act.
const std::vector<Act>& acts()
{
    static const std::vector<Act> table = {
        {"praise",
            [](Record done) {
                // The address in the expected keys is not among these arguments: it comes from the
                // last position, which must be set before the keys are compared.
                return sendAct(KRPraise::Praise{"51", "300", "20001", 1}, done);
            },
            "lbbs/bbs_praise_add",
            {{"support_id", "51"}, {"be_praised_uid", "300"}, {"praise_uid", "20001"}, {"praise_kind", "1"},
                {"addr", "杭州西湖"}},
            "ret", "", ""},
        {"cancel praise",
            [](Record done) {
                return sendAct(KRPraise::Cancel{"77", "300", "20001", 2}, done);
            },
            "lbbs/bbs_praise_del",
            {{"support_id", "77"}, {"be_praised_uid", "300"}, {"praise_uid", "20001"}, {"praise_kind", "2"}},
            "ret", "", ""},
        {"is praised",
            [](Record done) {
                return sendAct(KRPraise::IsPraised{"51", "20001", 1}, done);
            },
            "lbbs/get_user_acts", {{"post_id", "51"}, {"uid", "20001"}, {"act_kind", "1"}}, "isSupport", "",
            "查询失败！"},
        {"collect",
            [](Record done) {
                return sendAct(KRCollection::Collect{"51", "300", "20001", 1}, done);
            },
            "lbbs/bbs_act_add",
            {{"post_id", "51"}, {"owner_uid", "300"}, {"uid", "20001"}, {"op", "0"}, {"reason", ""},
                {"act_kind", "1"}},
            "ret", "请登录后再收藏！", "收藏失败！"},
        {"cancel collection",
            [](Record done) {
                return sendAct(KRCollection::Cancel{"77", "20001", 2}, done);
            },
            "lbbs/bbs_act_del", {{"post_id", "77"}, {"uid", "20001"}, {"op", "0"}, {"act_kind", "2"}}, "ret",
            "请登录后再取消收藏！", "取消收藏失败！"},
        {"is collected",
            [](Record done) {
                return sendAct(KRCollection::IsCollected{"51", "20001", 1}, done);
            },
            "lbbs/get_user_acts", {{"post_id", "51"}, {"uid", "20001"}, {"act_kind", "1"}}, "isCollect", "",
            "查询失败！"},
        {"report",
            [](Record done) {
                return sendAct(KRReport::Report{"51", "300", "20001", 1, "广告刷屏"}, done);
            },
            "lbbs/bbs_act_add",
            {{"post_id", "51"}, {"owner_uid", "300"}, {"uid", "20001"}, {"op", "1"}, {"reason", "广告刷屏"},
                {"act_kind", "1"}},
            "ret", "请登录后再举报！", "举报失败！"},
        {"is reported",
            [](Record done) {
                return sendAct(KRReport::IsReported{"51", "20001", 1}, done);
            },
            "lbbs/get_user_acts", {{"post_id", "51"}, {"uid", "20001"}, {"act_kind", "1"}}, "isReport", "",
            "查询失败！"},
    };
    return table;
}

// The acts that change something are decided by "ret"; a question has a key of its own.
bool isQuestion(const Act& act)
{
    return std::string(act.decidingKey) != "ret";
}

TEST_F(PostActsTest, LoggedOutCollectionsAndReportSendNothingWhileTheRestGoOut)
{
    for (const auto& act : acts()) {
        SCOPED_TRACE(act.name);
        server().clearRequests();
        if (!act.loginText[0])
            server().enqueue(act.route, standin::Reply::json({{act.decidingKey, 1}, {"msg", "成功"}}));
        act.call(recorder());
        if (act.loginText[0]) {
            // No pumping before this: the refusal at the login check is reported before the call
            // returns.
            ASSERT_TRUE(outcome);
            EXPECT_FALSE(outcome->success);
            EXPECT_EQ(outcome->msg, act.loginText);
            EXPECT_EQ(outcome->outcome, ActionOutcome::Refused);
            EXPECT_FALSE(outcome->transport);
            // An empty request list proves something only after a request sent by mistake has had
            // time to arrive.
            waitUntilIdle();
            EXPECT_TRUE(server().requests(act.route).empty());
        } else {
            ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
            EXPECT_TRUE(outcome->success);
            // A question's answer is its key: it tells the member nothing.
            EXPECT_EQ(outcome->msg, isQuestion(act) ? "" : "成功");
            EXPECT_EQ(server().requests(act.route).size(), 1u);
        }
    }
}

TEST_F(PostActsTest, LoggedInActsSendTheirKeysInOrderAndReadTheirDecidingKey)
{
    logIn();
    LastPosition::shared().address = "杭州西湖";
    struct Answer {
        const char* name;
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
            // For an act decided by "ret" this reply is a plain yes, not a missing key, so the
            // pair would expect the wrong result.
            if (std::string(act.decidingKey) == "ret" && std::string(answer.name) == "key missing")
                continue;
            server().clearRequests();
            const base::Json reply = answer.reply(act.decidingKey);
            server().enqueue(act.route, standin::Reply::json(reply));
            act.call(recorder());
            ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
            EXPECT_EQ(outcome->success, answer.success);
            EXPECT_EQ(outcome->msg, isQuestion(act) ? "" : reply["msg"].get<std::string>());
            EXPECT_FALSE(outcome->transport);

            const auto sent = server().requests(act.route);
            ASSERT_EQ(sent.size(), 1u);
            // Picks the table's keys out of the query in the order they were sent, leaving out
            // whatever else the request carries. The comparison then covers names, values and
            // order, and a key sent twice would fail it.
            Keys mine;
            for (const auto& field : sent[0].query)
                for (const auto& want : act.keys)
                    if (field.first == want.first)
                        mine.push_back(field);
            EXPECT_EQ(mine, act.keys);
            // Only the praise carries the place; the cancel and the question name nothing more.
            const bool isPraise = std::string(act.name) == "praise";
            EXPECT_EQ(sent[0].param("gps_lng"), isPraise ? LastPosition::shared().longitudeStr() : "");
            if (isPraise) {
                // An empty longitude on both sides would pass the check above, so the praise's
                // must also look like a decimal number.
                EXPECT_NE(sent[0].param("gps_lng").find('.'), std::string::npos);
            }
        }
    }
}

TEST_F(PostActsTest, TransportFailureGivesTheFailureTextAndTheError)
{
    // Logged out, the acts that need a member would be refused before sending and never reach the
    // dropped connection.
    logIn();
    for (const auto& act : acts()) {
        SCOPED_TRACE(act.name);
        server().enqueue(act.route, standin::Reply::dropped());
        act.call(recorder());
        ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
        EXPECT_FALSE(outcome->success);
        EXPECT_EQ(outcome->msg, act.failureText);
        EXPECT_TRUE(outcome->transport);
    }
}

// Without a completion an act still goes out (logged out, those that need a member do not), and its
// answer, refusal or failure reaches nobody: the empty completion is never called, which would throw.
TEST_F(PostActsTest, AShortFormReportsToNobody)
{
    // Logged out comes first, since the saved member stays in the store for the rest of the test.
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
                const bool sends = loggedIn || !act.loginText[0];
                // A reply queued for an act that is held back would stay on its route and could
                // answer a later act.
                if (sends)
                    server().enqueue(act.route, reply);
                act.call(Record{});
                if (sends) {
                    // With no completion to wait for, the request's arrival is the only sign of
                    // life; idling afterwards lets the answer be handled, which is where a call to
                    // the empty completion would throw.
                    ASSERT_TRUE(pumpUntil([&] { return server().requests(act.route).size() == 1; }));
                }
                waitUntilIdle();
                EXPECT_EQ(server().requests(act.route).size(), sends ? 1u : 0u);
            }
        }
    }
}

} // namespace
