#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <fstream>
#include <map>
#include <string>

namespace velmora::test {
namespace {

class SampleInterestsTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    base::Json offer(const std::string& query)
    {
        // The query is appended as it is, so it must be empty or start with an ampersand. A failed
        // request and an unparsable body both give a null Json.
        auto reply = client().Get("/10001?action=pindao/get_interest_kind" + query);
        return reply ? base::parseJson(reply->body).value_or(base::Json()) : base::Json();
    }
};

TEST_F(SampleInterestsTest, OffersSampleChannelsSomeRecommendedAndFewerShown)
{
    std::ifstream in(base::Bundle::main().folder() + "/sample/channels.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<long long, base::Json> channels;
    // A sample that cannot be parsed leaves the map empty, and the first offered channel then
    // fails the lookup below.
    const base::Json sample = base::parseJson(text).value_or(base::Json::object());
    for (const auto& channel : sample.value("channels", base::Json::array()))
        channels[base::longLongValue(channel, "id")] = channel;

    const base::Json reply = offer("&app_kind=tolvex_10001");
    ASSERT_EQ(base::intValue(reply, "ret"), 1);
    const base::Json& list = reply.at("list");
    ASSERT_TRUE(list.is_array());
    // "size" below the count, so the guide shows fewer tiles than it is offered.
    EXPECT_GT(base::intValue(reply, "size"), 0);
    EXPECT_LT(base::intValue(reply, "size"), static_cast<int>(list.size()));
    size_t recommended = 0;
    for (const auto& item : list) {
        const auto found = channels.find(base::longLongValue(item, "kind_id"));
        ASSERT_NE(found, channels.end()) << item.dump();
        EXPECT_EQ(base::stringValue(item, "bbs_kind"), base::stringValue(found->second, "kind"));
        EXPECT_EQ(base::stringValue(item, "img_id"), base::stringValue(found->second, "img_id"));
        // The status is tested as bits: 129 & 128 is 128, so a certification channel is caught
        // whatever other bits it has.
        EXPECT_EQ(base::intValue(found->second, "k_status") & 128, 0)
            << "certification channels are not offered";
        recommended += base::boolValue(item, "tj_kind") ? 1 : 0;
    }
    // Both bounds are strict: a list with every channel recommended fails, as does one with none.
    EXPECT_GT(recommended, 0u);
    EXPECT_LT(recommended, list.size());

    EXPECT_EQ(base::intValue(offer(""), "ret"), 0);
}

} // namespace
} // namespace velmora::test
