#include "core/app/CommunitySite.h"
#include "richtext/core/KRSuperPV.h"
#include "richtext/core/PVPortalParser.h"
#include "support/ServiceTest.h"

#include "base/Bundle.h"

#include <optional>
#include <string>
#include <vector>

using namespace velmora::test;
using standin::Reply;

namespace {

class ResolveRequestTest : public ServiceTest {
protected:
    // Sends the resolve POST and turns the loop until its completion ran.
    std::optional<base::Json> resolve(const std::string& link)
    {
        // Kept apart from the result, because a refused reply also leaves the result empty. Both
        // locals are written by reference from the completion, hence the wait before returning.
        bool done = false;
        std::optional<base::Json> result;
        net::HttpTask task = KRSuperPV::netRequestSuperPV(link,
            {{"uid", "7"}, {"s_id", "s9"}, {"pvret", "json"}}, [&](const std::optional<base::Json>& reply) {
                EXPECT_FALSE(done) << "completion ran twice";
                done = true;
                result = reply;
            });
        EXPECT_TRUE(pumpUntil([&] { return done; }, 90));
        return result;
    }
    // The server queues and records requests for this link under "/site/Ab12".
    std::string link() const { return CommunitySite::communitySiteBase() + "Ab12"; }
};

TEST_F(ResolveRequestTest, PostsTheFormToTheLinkAndPassesAnAcceptedReply)
{
    const base::Json accepted{{"ret", 1}, {"preview", "html"}, {"prevalue", R"({"url":"http://x/"})"}};
    server().enqueue("/site/Ab12", Reply::json(accepted));
    EXPECT_EQ(resolve(link()), accepted);
    auto requests = server().requests("/site/Ab12");
    // Stops the test here if the count is wrong, since the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].param("uid"), "7");
    EXPECT_EQ(requests[0].param("s_id"), "s9");
    EXPECT_EQ(requests[0].param("pvret"), "json");
}

TEST_F(ResolveRequestTest, RefusedOrUnreadableRepliesPassNothing)
{
    // "ret" must be the number 1: 0, the text "1" and a missing field are all refused. Two cases
    // carry an acceptable body and fail for other reasons, one for its text/html type and one for
    // its status 500.
    const std::pair<const char*, Reply> replies[] = {
        {"ret 0", Reply::json({{"ret", 0}, {"preview", "img"}})},
        {"ret text", Reply::json({{"ret", "1"}})},
        {"no ret", Reply::json({{"preview", "img"}})},
        {"HTML body", Reply::text("<html>hello</html>", "text/html")},
        {"JSON as text/html", Reply::text(R"({"ret":1})", "text/html")},
        {"server error", Reply::json({{"ret", 1}}, 500)},
        {"dropped", Reply::dropped()},
    };
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        // One reply is queued for one request, so a case cannot use up the reply of the next.
        server().enqueue("/site/Ab12", reply);
        EXPECT_EQ(resolve(link()), std::nullopt);
    }
}

TEST_F(ResolveRequestTest, TimedOutRequestPassesNothingOnce)
{
    // Held for good: only the time-out ends it.
    Reply slow = Reply::json({{"ret", 1}});
    slow.hold = std::make_shared<standin::Hold>();
    server().enqueue("/site/Ab12", slow);
    bool done = false;
    int calls = 0;
    // Sent directly and not through resolve(), because the clock has to be moved between sending
    // and waiting.
    net::HttpTask task
        = KRSuperPV::netRequestSuperPV(link(), {}, [&](const std::optional<base::Json>& reply) {
              ++calls;
              done = true;
              EXPECT_FALSE(reply.has_value());
          });
    advance(120);
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // Gives a late second completion the chance to arrive before the calls are counted.
    waitUntilIdle();
    EXPECT_EQ(calls, 1);
}

TEST(KRSuperPVTextTest, ContainsOneCharacterAndContinuesAQueryWithAmpersand)
{
    EXPECT_TRUE(KRSuperPV::string("a?b", "?"));
    EXPECT_FALSE(KRSuperPV::string("ab", "?"));
    EXPECT_FALSE(KRSuperPV::string("", "?"));
    // With a token the message "m" is left out; with nullopt it takes the token's place.
    EXPECT_EQ(KRSuperPV::getTokenSuperPV("http://s/p?x=1", "9", "k", "T", "m"),
        "http://s/p?x=1&vl_uid=9&vl_app_kind=k&vl_token=T");
    EXPECT_EQ(KRSuperPV::getTokenSuperPV("http://s/p", "9", "k", std::nullopt, "m"),
        "http://s/p?vl_uid=9&vl_app_kind=k&vl_token_msg=m");
}

TEST(PVPortalParserTest, TakesTheFirstPortalReference)
{
    struct Case {
        const char* text;
        std::optional<std::string> id;
    };
    // The match needs lower-case "drunmel", a real dot and at least one digit. At most ten digits
    // are taken, so 123456789012 gives 1234567890. The first reference wins, and emoji before it
    // must not shift the cut.
    const Case cases[] = {
        {"drunmel.123", "123"},
        {"feed:drunmel.5|drunmel.6", "5"},
        {"drunmel.123456789012", "1234567890"},
        {"drunmel.", std::nullopt},
        {"drunmelx123", std::nullopt},
        {"DRUNMEL.12", std::nullopt},
        {"drunmel.-1", std::nullopt},
        {"", std::nullopt},
        {"帖😀drunmel.42😀", "42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PVPortalParser::getPostIdFromPVStr(c.text), c.id) << c.text;
}

} // namespace
