#include "core/net/ActionRequest.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequestCommon.h"
#include "core/net/ReplyMessage.h"
#include "core/store/SQLDataBase.h"

#include "CoreTest.h"

#include "base/JsonValue.h"
#include "ui/ViewController.h"

#include <optional>
#include <string>

namespace velmora::test {
namespace {

using standin::Reply;

// A GET action whose done reply carries a count; a reply whose "count" is not a number is damaged.
struct CountAction {
    using Data = long;
    // The tests expect this two-part form, with no base, to arrive as a GET carrying "what" next
    // to the session's "s_id".
    ActionCall call() const { return {"lbbs/count_things", {{"what", "posts"}}}; }
    static std::optional<long> read(const base::Json& reply)
    {
        // An absent key and a value of the wrong type end the same way. Returning nullopt turns
        // even a "ret" 1 reply into Failed, so damaged data is not mistaken for a count of 0.
        const base::Json* count = base::find(reply, "count");
        if (!count || !count->is_number())
            return std::nullopt;
        // Reached only for a JSON number: {"count": 7} gives 7, while {"count": "many"} has
        // already left above.
        return count->get<long>();
    }
};

// The same sent as a form POST to the wallet's base.
struct PostedAction {
    using Data = ActionNone;
    ActionCall call() const
    {
        // The third item is the base, which CountAction leaves out. With ActionNone as its data
        // the action has nothing to parse, so it needs no read().
        return {ApiUrl::getQMAccountList(), {{"what", "posts"}}, ApiUrl::getQMBaseUrl()};
    }
};

// An action read as "1 or more".
struct PositiveAction {
    using Data = ActionNone;
    // Sets this action apart from the non-zero rule: a "ret" of -1 is refused here, though
    // ActionAcceptance::NonZero would take it.
    static constexpr ActionAcceptance kAcceptance = ActionAcceptance::Positive;
    ActionCall call() const { return {"lbbs/count_things"}; }
};

// An action that reads the whole reply itself, with a field of its own: done on "verdict" "ok"
// (no "ret" needed), refused with the verdict otherwise.
struct VerdictAction {
    using Data = std::string;
    // Put in front of both the verdict and the name, so its presence in a result shows that
    // result() ran with the state of the action that was sent.
    std::string prefix;
    ActionCall call() const { return {"lbbs/count_things"}; }
    ActionResult<std::string> result(const base::Json& reply) const
    {
        // The fallback also covers bodies that are not objects: the array [1] yields "none" and so
        // ends as a refusal, not as a failed reply.
        const std::string verdict = base::stringOr(reply, "verdict", "none");
        if (verdict != "ok")
            return ActionResult<std::string>::refused(ActionOutcome::Refused, prefix + verdict);
        // Done is decided by the verdict alone. A missing "name" leaves just the prefix as data
        // and does not undo the success.
        return ActionResult<std::string>::done(prefix + base::stringOr(reply, "name", ""));
    }
};

class ActionRequestTest : public CoreServiceTest {
protected:
    // The base fixture is set up first, then the account is saved. Requests sent later are
    // expected to carry this "sess-1" as "s_id", so the row must exist before any send.
    void SetUp() override
    {
        CoreServiceTest::SetUp();
        ASSERT_TRUE(SQLDataBase().save({{"phone_uid", "20001"}, {"session_id", "sess-1"}}));
    }

    // Sends `action` from a screen and waits for its result.
    template <typename Action>
    std::optional<ActionResult<typename Action::Data>> sendFromScreen(const Action& action)
    {
        // Held by this local for the whole wait. Were it released earlier, its request scope would
        // close and the callback would not come.
        auto screen = std::make_shared<ui::ViewController>();
        std::optional<ActionResult<typename Action::Data>> result;
        // The callback writes into a local by reference, which works because this function does
        // not return before the result has come or the wait has been given up.
        ActionRequest::send(screen->requestScope(), action,
            [&result](const ActionResult<typename Action::Data>& got) { result = got; });
        // Running out of time gives nullopt, which callers catch with ASSERT_TRUE before they
        // dereference. A Failed result is a different thing: it did arrive.
        if (!pumpUntil([&] { return result.has_value(); }))
            return std::nullopt;
        return result;
    }
};

TEST_F(ActionRequestTest, RepliesReadIntoTypedResults)
{
    // Looked up through the same localization call instead of being spelled out, so the
    // expectation follows whichever language the test runs in.
    const std::string network = QLLocalizable::localizedString("请检查网络连接");
    struct Case {
        const char* name;
        Reply reply;
        ActionOutcome outcome;
        // Anything but Done is expected to leave the data at 0, including the server error whose
        // body carries a good count of 7.
        long data;
        std::string message;
        std::string failureText; // empty: the network text
        // Whether error() is set. Dropped connections, a 500 status and bodies that are not JSON
        // set it; JSON that parses but has the wrong shape, such as an array or a missing "ret",
        // is Failed without it.
        bool transport;
    } cases[] = {
        {"done with data", Reply::json({{"ret", 1}, {"count", 7}}), ActionOutcome::Done, 7, "", "", false},
        {"done, ret as text", Reply::json({{"ret", "2"}, {"count", 3}}), ActionOutcome::Done, 3, "", "",
            false},
        {"refused with the service's text", Reply::json({{"ret", 0}, {"msg", "没有权限"}}),
            ActionOutcome::Refused, 0, "没有权限", "没有权限", false},
        {"refused without text", Reply::json({{"ret", 0}, {"msg", nullptr}}), ActionOutcome::Refused, 0, "",
            "", false},
        {"session error", Reply::json({{"ret", 0}, {"msg", "session_error"}}), ActionOutcome::SessionError, 0,
            "session_error", "session_error", false},
        {"transport failure", Reply::dropped(), ActionOutcome::Failed, 0, "", "", true},
        {"server error", Reply::json({{"ret", 1}, {"count", 7}}, 500), ActionOutcome::Failed, 0, "", "",
            true},
        {"body not JSON", Reply::text("<html>busy</html>", "text/html"), ActionOutcome::Failed, 0, "", "",
            true},
        {"body an array", Reply::json(base::Json::array({1, 2})), ActionOutcome::Failed, 0, "", "", false},
        {"body without ret", Reply::json({{"msg", "?"}, {"count", 7}}), ActionOutcome::Failed, 0, "", "",
            false},
        {"done but its data damaged", Reply::json({{"ret", 1}, {"count", "many"}}), ActionOutcome::Failed, 0,
            "", "", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps its request log across cases. Without this the count of exactly one
        // below would fail from the second case on.
        server().clearRequests();
        server().enqueue("lbbs/count_things", c.reply);
        auto result = sendFromScreen(CountAction{});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome(), c.outcome);
        EXPECT_EQ(result->isDone(), c.outcome == ActionOutcome::Done);
        EXPECT_EQ(result->data(), c.data);
        EXPECT_EQ(result->message(), c.message);
        // failureText falls back to the network text when there is no message, so a refusal
        // without text shows it too, as does a Done result, although nothing failed there.
        EXPECT_EQ(failureText(*result), c.failureText.empty() ? network : c.failureText);
        EXPECT_EQ(result->error().has_value(), c.transport);
        auto requests = server().requests("lbbs/count_things");
        // Guards the indexing below and also shows that a failed or dropped request is not sent
        // again.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].param("what"), "posts");
        EXPECT_EQ(requests[0].param("s_id"), "sess-1");
    }
}

// Here result() replaces both the "ret" rule and read(). A reply of {"ret": 1, "verdict": "late"}
// is therefore refused with "我:late", and one with no "ret" at all can be done. Transport failures
// are settled earlier, which is why that case has no prefix in its message.
TEST_F(ActionRequestTest, AnActionsOwnReadingTakesEveryParsedReply)
{
    struct Case {
        const char* name;
        Reply reply;
        ActionOutcome outcome;
        std::string data;
        std::string message;
        bool transport;
    } cases[] = {
        {"done without ret", Reply::json({{"verdict", "ok"}, {"name", "山风"}}), ActionOutcome::Done, "我:山风", "",
            false},
        {"ret 1 is not its verdict", Reply::json({{"ret", 1}, {"verdict", "late"}}), ActionOutcome::Refused, "",
            "我:late", false},
        {"a body that is no object still reaches it", Reply::json(base::Json::array({1})),
            ActionOutcome::Refused, "", "我:none", false},
        {"a transport failure never does", Reply::dropped(), ActionOutcome::Failed, "", "", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue("lbbs/count_things", c.reply);
        auto result = sendFromScreen(VerdictAction{"我:"});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome(), c.outcome);
        EXPECT_EQ(result->data(), c.data);
        EXPECT_EQ(result->message(), c.message);
        EXPECT_EQ(result->error().has_value(), c.transport);
    }
}

TEST_F(ActionRequestTest, AcceptanceDecidesWhatRetMeansDone)
{
    struct Case {
        const char* name;
        // Held as JSON, not as an integer, so that one table can cover numbers, text and null.
        base::Json ret;
        ActionAcceptance acceptance;
        ActionOutcome outcome;
    } cases[] = {
        {"non-zero takes 1", 1, ActionAcceptance::NonZero, ActionOutcome::Done},
        {"non-zero takes -1", -1, ActionAcceptance::NonZero, ActionOutcome::Done},
        {"non-zero refuses 0", 0, ActionAcceptance::NonZero, ActionOutcome::Refused},
        {"positive takes 2", 2, ActionAcceptance::Positive, ActionOutcome::Done},
        {"positive refuses -1", -1, ActionAcceptance::Positive, ActionOutcome::Refused},
        {"positive refuses text", "yes", ActionAcceptance::Positive, ActionOutcome::Refused},
        {"any takes 0", 0, ActionAcceptance::AnyRet, ActionOutcome::Done},
        {"any takes text", "x", ActionAcceptance::AnyRet, ActionOutcome::Done},
        {"a null ret is none", nullptr, ActionAcceptance::AnyRet, ActionOutcome::Failed},
        {"any reply takes 0", 0, ActionAcceptance::AnyReply, ActionOutcome::Done},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // judge needs no server, screen or loop. AnyRet asks only that a "ret" is there, so it
        // takes "x", while Positive needs a number and refuses "yes". A null counts as absent, and
        // that is Failed, not Refused.
        EXPECT_EQ(ActionRequest::judge({{"ret", c.ret}, {"msg", "no"}}, c.acceptance).outcome, c.outcome);
    }
    // A question answered by a key of its own needs no "ret"; a body that is no object is still none.
    EXPECT_EQ(ActionRequest::judge({{"isSupport", 1}}, ActionAcceptance::AnyReply).outcome, ActionOutcome::Done);
    // The same body as above under a rule that needs "ret": with none to judge, the reply is
    // broken, not a refusal.
    EXPECT_EQ(ActionRequest::judge({{"isSupport", 1}}, ActionAcceptance::NonZero).outcome, ActionOutcome::Failed);
    // AnyReply gives up the need for "ret" but not the need for an object.
    EXPECT_EQ(ActionRequest::judge(base::Json("x"), ActionAcceptance::AnyReply).outcome, ActionOutcome::Failed);
    // The action's own acceptance is the one used.
    server().enqueue("lbbs/count_things", Reply::json({{"ret", -1}}));
    // -1 tells the two numeric rules apart: NonZero would report Done, so Refused can only come
    // from the action's own kAcceptance.
    auto result = sendFromScreen(PositiveAction{});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome(), ActionOutcome::Refused);
}

// Every reader of "ret" takes a JSON integer or a text that is wholly one; anything else is no success
// under any rule, however it starts.
TEST(ReplyRetTest, OnlyAWholeNumberIsAVerdict)
{
    struct Case {
        base::Json ret;
        // What replyRet should give; nullopt stands for a "ret" that is present but cannot be used
        // as a number.
        std::optional<long long> read;
    };
    // The JSON type matters as well as the value: 1.0 and true are refused though they could
    // convert to 1. Text may have a minus sign and leading zeros, so "007" is 7, but no plus sign,
    // blank or exponent. Values past the signed 64-bit range are refused, not wrapped.
    const Case cases[] = {
        {1, 1},
        {-1, -1},
        {0, 0},
        {"1", 1},
        {"-2", -2},
        {"007", 7},
        {9223372036854775807LL, 9223372036854775807LL},
        {true, std::nullopt},
        {false, std::nullopt},
        {"1abc", std::nullopt},
        {1.5, std::nullopt},
        {1.0, std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"+1", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"\xef\xbc\x91", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {18446744073709551615ULL, std::nullopt},
        {nullptr, std::nullopt},
        {base::Json::array({1}), std::nullopt},
        {base::Json::object({{"ret", 1}}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ret.dump());
        const base::Json reply = {{"ret", c.ret}, {"msg", "m"}};
        EXPECT_EQ(replyRet(reply), c.read);
        // Both expectations are derived from the one read value, so the readers cannot drift
        // apart. For "-2" positive is false and nonZero is true; for an unreadable "ret" both are
        // false.
        const bool positive = c.read && *c.read >= 1;
        const bool nonZero = c.read && *c.read != 0;
        EXPECT_EQ(NetRequestCommon::succeeded(reply), positive);
        EXPECT_EQ(
            ActionRequest::judge(reply, ActionAcceptance::Positive).outcome == ActionOutcome::Done, positive);
        EXPECT_EQ(
            ActionRequest::judge(reply, ActionAcceptance::NonZero).outcome == ActionOutcome::Done, nonZero);
    }
    EXPECT_EQ(replyRet({{"msg", "m"}}), std::nullopt);
    // Unlike replyRet, retOf folds a missing "ret" into 0, so its caller cannot tell absence from
    // a real 0. A bare "1" is not an object with a "ret" and gives 0 as well.
    EXPECT_EQ(retOf({{"msg", "m"}}), 0);
    EXPECT_EQ(retOf(base::Json("1")), 0);
}

TEST_F(ActionRequestTest, PostActionsGoAsFormsToTheirBase)
{
    // A "ret" of 0 is enough here: the refusal and its message show that the reply from the other
    // base goes through the same reading.
    server().enqueue("/wallet/user/account_list", Reply::json({{"ret", 0}, {"msg", "余额不足"}}));
    auto result = sendFromScreen(PostedAction{});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome(), ActionOutcome::Refused);
    EXPECT_EQ(result->message(), "余额不足");
    auto requests = server().requests("/wallet/user/account_list");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].param("what"), "posts");
}

TEST_F(ActionRequestTest, ResultNeverReachesAClosedScreen)
{
    Reply slow = Reply::json({{"ret", 1}, {"count", 1}});
    // The held reply keeps the request in flight, so the screen can be closed between sending and
    // answering.
    slow.hold = std::make_shared<standin::Hold>();
    server().enqueue("lbbs/count_things", slow);
    auto screen = std::make_shared<ui::ViewController>();
    int results = 0;
    net::HttpTask task = ActionRequest::send(
        screen->requestScope(), CountAction{}, [&results](const ActionResult<long>&) { ++results; });
    // Waits until the request is on the server. Closing the screen sooner might stop it before it
    // was sent, which would test something else.
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("lbbs/count_things").empty(); }));
    // Drops the only owner. The task is expected to be inactive at once, before the loop turns
    // again.
    screen.reset();
    EXPECT_FALSE(task.isActive());
    // Gives a stray callback its chance to run; checking the counter straight away would pass even
    // if one were still queued.
    waitUntilIdle();
    EXPECT_EQ(results, 0);
}

} // namespace
} // namespace velmora::test
