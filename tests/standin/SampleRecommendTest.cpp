#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <set>
#include <string>

namespace velmora::test {
namespace sample_recommend {

class SampleRecommendTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    base::Json page(const std::string& query)
    {
        auto reply
            = client().Get("/10001?action=pindao/krv_app_tjpd&app_kind=tolvex_10001&uid=20001&" + query);
        // No reply and an unreadable body both become a null value, which carries no ret of 1, so
        // the assertion in the paging loop ends the test.
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }
};

// Every channel a client can open, the most followed first, in pages of the asked length until
// "not_have"; the older channel tab's page of 50 holds them all at once.
TEST_F(SampleRecommendTest, RecommendedChannelsPageByTheAskedLengthMostFollowedFirst)
{
    std::set<std::string> ids;
    // Stays -1 until a channel is seen; kept outside the loop so that the first channel of a page
    // is also compared with the last of the page before.
    long long previousFans = -1;
    long begin = 0;
    for (;; begin += 15) {
        base::Json reply = page("begin=" + std::to_string(begin) + "&plen=15");
        // Checked before the ret of 1, because the end page answers ret 0. With 40 channels,
        // begins 0, 15 and 30 would give channels and 45 the end.
        if (base::intValue(reply, "not_have") == 1) {
            EXPECT_EQ(base::intValue(reply, "ret"), 0);
            break;
        }
        ASSERT_EQ(base::intValue(reply, "ret"), 1);
        ASSERT_TRUE(reply["list"].is_array());
        EXPECT_LE(reply["list"].size(), 15u);
        for (const auto& channel : reply["list"]) {
            const std::string id = base::stringValue(channel, "id");
            // A channel repeated on a later page makes insert report false and fails here.
            EXPECT_TRUE(ids.insert(id).second) << id;
            EXPECT_LT(base::longLongValue(channel, "k_status"), 256) << id;
            EXPECT_FALSE(base::stringValue(channel, "kind").empty()) << id;
            const long long fans = base::longLongValue(channel, "user_num");
            if (previousFans >= 0) {
                EXPECT_LE(fans, previousFans) << id;
            }
            previousFans = fans;
        }
    }
    EXPECT_GT(ids.size(), 15u) << "more than one page";
    EXPECT_FALSE(ids.count("224")) << "a channel of an unknown kind is never recommended";

    base::Json all = page("begin=0&plen=50");
    ASSERT_TRUE(all["list"].is_array());
    EXPECT_EQ(all["list"].size(), ids.size());
    EXPECT_EQ(page("begin=abc&plen=-3")["list"].size(), 15u) << "a bad begin and length read as the defaults";
}

} // namespace sample_recommend
} // namespace velmora::test
