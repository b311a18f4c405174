#include "core/net/KRCheckVersion.h"

#include "CoreTest.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"

#include <optional>
#include <string>

namespace velmora::test {
namespace {

using standin::Reply;

constexpr const char* kLookup = "/appstore/lookup";

class CheckVersionTest : public CoreServiceTest {
protected:
    // Asks once and turns the loop until the block has run; nullopt when it never ran.
    std::optional<base::Json> lookUp()
    {
        // Empty means that the block has not run, which differs from a JSON null handed to it. The
        // failure tests depend on telling these apart.
        std::optional<base::Json> answer;
        int calls = 0;
        KRCheckVersion::netRequestAppstoreVersionPassBlock([&](const base::Json& reply) {
            answer = reply;
            ++calls;
        });
        if (!pumpUntil([&] { return calls > 0; }))
            return std::nullopt;
        // Keeps going after the first call so that a second one would be counted; checking at once
        // could miss it.
        waitUntilIdle();
        EXPECT_EQ(calls, 1);
        return answer;
    }
};

TEST_F(CheckVersionTest, PostsTheBundlesAppIdAndPassesTheReplyUnchanged)
{
    const base::Json reply = {{"resultCount", 0}, {"results", base::Json::array()}};
    // Sent as text/javascript on purpose: the same kind of body labelled application/json is
    // expected to be turned down.
    server().enqueue(kLookup, Reply::text(reply.dump(), "text/javascript; charset=utf-8"));

    auto answer = lookUp();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, reply) << "an empty results list reaches the caller as it came";

    auto sent = server().requests(kLookup);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    ASSERT_EQ(sent[0].form.size(), 1u) << "the lookup carries nothing but the id";
    EXPECT_EQ(sent[0].form[0], (std::pair<std::string, std::string>{"id", "1000000001"}));
}

TEST_F(CheckVersionTest, WithoutAnAppIdSendsNothingAndNeverAnswers)
{
    // A null and an empty text both count as having no id.
    for (const base::Json& missing : {base::Json(), base::Json("")}) {
        base::Bundle::main().setInfoValue("app_id", missing);
        bool called = false;
        EXPECT_FALSE(
            KRCheckVersion::netRequestAppstoreVersionPassBlock([&](const base::Json&) { called = true; }));
        // Lets any request or callback that was started come through, so that the two negative
        // checks mean something.
        waitUntilIdle();
        EXPECT_FALSE(called) << missing.dump();
    }
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(CheckVersionTest, AnswersNilForEveryFailedOrUnacceptableReply)
{
    // A complete, valid record. Where a case uses it, only the status or the content type can be
    // the cause of the null.
    const std::string record = R"({"resultCount":1,"results":[{"version":"2.9.0"}]})";
    struct Case {
        const char* what;
        Reply reply;
    };
    const Case cases[] = {
        {"server error", Reply::text(record, "text/javascript", 500)},
        {"not JSON", Reply::text("callback({", "text/javascript")},
        {"JSON but no dictionary", Reply::text("[1,2]", "text/javascript")},
        {"empty body", Reply::text("", "text/javascript")},
        {"application/json", Reply::text(record, "application/json")},
        {"text/html", Reply::text(record, "text/html")},
        {"dropped", Reply::dropped()},
    };
    for (const Case& test : cases) {
        server().enqueue(kLookup, test.reply);
        auto answer = lookUp();
        ASSERT_TRUE(answer) << test.what;
        EXPECT_TRUE(answer->is_null()) << test.what << ": " << answer->dump();
    }
}

TEST_F(CheckVersionTest, ATimeOutAnswersNil)
{
    Reply slow = Reply::text("{}", "text/javascript");
    slow.hold = std::make_shared<standin::Hold>(); // only the time-out ends it
    server().enqueue(kLookup, slow);

    std::optional<base::Json> answer;
    KRCheckVersion::netRequestAppstoreVersionPassBlock([&](const base::Json& reply) { answer = reply; });
    // The request must have reached the server before the clock is moved; otherwise the time-out
    // might not be running yet.
    ASSERT_TRUE(pumpUntil([&] { return server().requests(kLookup).size() == 1; }));
    advance(KRCheckVersion::kTimeout - 1);
    // Gives a timer that is due too early the chance to fire, as moving the clock alone proves
    // nothing.
    loop().runOnce();
    EXPECT_FALSE(answer) << "still waiting before the time-out";
    // kTimeout - 1 + 2 puts the clock just past the limit.
    advance(2);
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->is_null());
}

} // namespace
} // namespace velmora::test
