/*
 * Runs three acts on a post (praise, collect, report) through one shared table and checks what
 * each sends and what it tells its caller. Where a reply is due, a test queues it on the test
 * server, starts the act with recorder() as its completion and pumps the loop until outcome is
 * filled. Empty strings in a table row steer the tests: no op means the praise route, no login
 * text means the act goes out even when logged out.
 */
#include "support/ServiceTest.h"

#include "postpage/public/KRCollection.h"
#include "postpage/public/KRPraise.h"
#include "postpage/public/KRReport.h"

#include "core/app/KRAppSetting.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include <functional>
#include <optional>

using namespace velmora::test;

namespace {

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
        // The texts compared below are the Chinese ones, so the language is fixed rather than
        // taken from the machine.
        QLLocalizable::initUserLanguageToChinese();
    }

    // Saves the account record that lets collect and report go out. A failed ASSERT_TRUE ends this
    // helper, not the test that called it.
    static void logIn()
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    KRActCompleted recorder()
    {
        // Cleared first, so that the wait after one act cannot be met by the answer to the act
        // before.
        outcome.reset();
        return [this](bool success, const std::string& msg, const std::optional<KRActError>& error) {
            outcome = Outcome{success, msg, error};
        };
    }

    std::optional<Outcome> outcome;
};

struct Act {
    const char* name;
    std::function<net::HttpTask(KRActCompleted)> call;
    const char* op; // "" for the praise, which has none
    const char* loginText; // "" for an act without a login check
    const char* failureText;
};

// The row order matters: the logged-in test pairs row i with entry i of its expected queries.
const std::vector<Act>& acts()
{
    static const std::vector<Act> table = {
        {"praise",
            [](KRActCompleted done) { return KRPraise::praiseWithKindId("51", "300", "20001", 1, done); }, "",
            "", ""},
        {"collect",
            [](KRActCompleted done) {
                return KRCollection::collectionWithKindId("51", "300", "20001", 1, done);
            },
            "0", "请登录后再收藏！", "收藏失败！"},
        {"report",
            [](KRActCompleted done) {
                return KRReport::reportWithKindId("51", "300", "20001", 1, "广告刷屏", done);
            },
            "1", "请登录后再举报！", "举报失败！"},
    };
    return table;
}

TEST_F(ActRequestTest, LoggedOutCollectAndReportSendNothingWhilePraiseGoesOut)
{
    for (const auto& act : acts()) {
        SCOPED_TRACE(act.name);
        server().clearRequests();
        if (!act.loginText[0])
            server().enqueue("lbbs/bbs_praise_add", standin::Reply::json({{"ret", 1}, {"msg", "成功"}}));
        act.call(recorder());
        // A refused act calls back before it returns, so the outcome is read without pumping.
        // waitUntilIdle then gives a request sent by mistake time to show up at the server.
        if (act.loginText[0]) {
            ASSERT_TRUE(outcome);
            EXPECT_FALSE(outcome->success);
            EXPECT_EQ(outcome->msg, act.loginText);
            ASSERT_TRUE(outcome->error);
            EXPECT_EQ(outcome->error->code, 10001);
            EXPECT_EQ(outcome->error->domain, "您还未登录");
            waitUntilIdle();
            EXPECT_TRUE(server().requests("lbbs/bbs_act_add").empty());
        } else {
            ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
            EXPECT_TRUE(outcome->success);
            EXPECT_EQ(server().requests("lbbs/bbs_praise_add").size(), 1u);
        }
    }
}

TEST_F(ActRequestTest, LoggedInActsSendTheirKeysInOrderAndReadTheReply)
{
    logIn();
    KRAppSetting::standardSetting().address = "杭州西湖";
    const std::vector<std::vector<std::pair<std::string, std::string>>> expected = {
        {{"support_id", "51"}, {"be_praised_uid", "300"}, {"praise_uid", "20001"}, {"praise_kind", "1"},
            {"addr", "杭州西湖"}},
        {{"post_id", "51"}, {"owner_uid", "300"}, {"uid", "20001"}, {"op", "0"}, {"reason", ""},
            {"act_kind", "1"}},
        {{"post_id", "51"}, {"owner_uid", "300"}, {"uid", "20001"}, {"op", "1"}, {"reason", "广告刷屏"},
            {"act_kind", "1"}},
    };
    for (size_t i = 0; i < acts().size(); ++i) {
        const auto& act = acts()[i];
        SCOPED_TRACE(act.name);
        const std::string route = act.op[0] ? "lbbs/bbs_act_add" : "lbbs/bbs_praise_add";
        server().clearRequests();
        // "ret" as text "0": a refusal, whose message is handed on.
        server().enqueue(route, standin::Reply::json({{"ret", "0"}, {"msg", "已经操作过"}}));
        act.call(recorder());
        ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
        EXPECT_FALSE(outcome->success);
        EXPECT_EQ(outcome->msg, "已经操作过");
        EXPECT_FALSE(outcome->error);

        const auto sent = server().requests(route);
        ASSERT_EQ(sent.size(), 1u);
        // Keeps the sent fields whose names are expected, in the order they were sent. Other
        // fields such as gps_lng drop out, while a wrong order, a missing field or one sent twice
        // makes the comparison fail.
        std::vector<std::pair<std::string, std::string>> mine;
        for (const auto& field : sent[0].query)
            for (const auto& want : expected[i])
                if (field.first == want.first)
                    mine.push_back(field);
        EXPECT_EQ(mine, expected[i]);
        if (!act.op[0]) {
            // The coordinates are the stored ones, six decimals.
            EXPECT_EQ(sent[0].param("gps_lng"), KRAppSetting::standardSetting().longitudeStr());
            EXPECT_NE(sent[0].param("gps_lng").find('.'), std::string::npos);
        }
    }
}

TEST_F(ActRequestTest, TransportFailureGivesTheFailureTextAndTheError)
{
    logIn();
    for (const auto& act : acts()) {
        SCOPED_TRACE(act.name);
        server().enqueue(act.op[0] ? "lbbs/bbs_act_add" : "lbbs/bbs_praise_add", standin::Reply::dropped());
        act.call(recorder());
        ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
        EXPECT_FALSE(outcome->success);
        // The praise has no failure text, so its message is empty here. Unlike a refusal by the
        // server, which leaves error unset, a dropped connection sets it with transport true.
        EXPECT_EQ(outcome->msg, act.failureText);
        ASSERT_TRUE(outcome->error);
        EXPECT_TRUE(outcome->error->transport);
    }
}

TEST_F(ActRequestTest, AShortFormReportsToNobody)
{
    logIn();
    server().enqueue("lbbs/bbs_act_add", standin::Reply::json({{"ret", 1}}));
    // No completion is passed, so the request's arrival is the sign to wait for; idling afterwards
    // lets the reply be handled with nobody to tell.
    KRCollection::collectionWithKindId("51", "300", "20001", 1);
    ASSERT_TRUE(pumpUntil([&] { return server().requests("lbbs/bbs_act_add").size() == 1; }));
    waitUntilIdle();
}

} // namespace
