#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Text.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {
namespace {

class SampleNearbyTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    // Only the values are percent-encoded. The action and the keys go into the address as they are
    // and must already fit there.
    base::Json get(const std::string& action, const std::vector<std::pair<std::string, std::string>>& fields)
    {
        std::string target = "/10001?action=" + action;
        for (const auto& [key, value] : fields)
            target += "&" + key + "=" + base::percentEncode(value);
        auto reply = client().Get(target);
        if (!reply)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }

    // A reply without a list gives an empty vector, so sizes are checked before front is used on
    // the main pages.
    static std::vector<std::string> column(const base::Json& reply, const char* key)
    {
        std::vector<std::string> out;
        for (const auto& item : reply.value("list", base::Json::array()))
            out.push_back(base::stringValue(item, key));
        return out;
    }
};

TEST_F(SampleNearbyTest, NearbyChannelsComeNearestFirstWithTheirMetresAndPlaces)
{
    // No position: measured from the sample's centre.
    const base::Json first
        = get("lbbs/bbs_kind_nearby2", {{"gps_lat", "0"}, {"gps_lng", ""}, {"begin", "0"}});
    const auto metres = column(first, "distance");
    // Ten rows are enough for front here and for the slice that ends at ids.begin() + 5 below.
    ASSERT_GE(metres.size(), 10u);
    EXPECT_EQ(metres.front(), "250");
    EXPECT_EQ(base::stringValue(first["list"][0], "addr"), "北京市东城区东华门街道");
    // Distances arrive as text and are compared as numbers, because as strings 1000 would sort
    // before 250.
    for (size_t i = 1; i < metres.size(); ++i)
        EXPECT_LE(std::stoll(metres[i - 1]), std::stoll(metres[i]));
    EXPECT_NE(std::find(metres.begin(), metres.end(), "2500"), metres.end());
    // A channel's own place counts, and its address stays its own.
    const auto ids = column(first, "id");
    // The position in ids is also the position in the list, which is how the address of channel
    // 219 is reached.
    const auto where = std::find(ids.begin(), ids.end(), "219");
    ASSERT_NE(where, ids.end());
    EXPECT_EQ(base::stringValue(first["list"][where - ids.begin()], "addr"), "北京市朝阳区");

    // From the request's position the order turns around; pages follow "begin" and "plen".
    const base::Json far = get("lbbs/bbs_kind_nearby2", {{"gps_lat", "40.0"}, {"gps_lng", "116.47"}});
    EXPECT_EQ(column(far, "id").front(), "222");
    // No position is sent, so distances are again measured from the centre and the order matches
    // the first page. Three rows from 2 are its rows 2, 3 and 4.
    const base::Json second = get("lbbs/bbs_kind_nearby2", {{"begin", "2"}, {"plen", "3"}});
    EXPECT_EQ(column(second, "id"), std::vector<std::string>(ids.begin() + 2, ids.begin() + 5));
    // A start past the end must still give an empty array. The fallback is null, so a reply with
    // no list at all would fail.
    EXPECT_EQ(
        get("lbbs/bbs_kind_nearby2", {{"begin", "500"}}).value("list", base::Json()), base::Json::array());
}

TEST_F(SampleNearbyTest, CommunityChannelsComeNewestFirstWithoutUnknownKinds)
{
    const base::Json first = get("lbbs/bbs_kinds_new2", {{"begin", "0"}, {"plen", "20"}});
    EXPECT_EQ(base::intValue(first, "ret"), 1);
    const auto ids = column(first, "id");
    ASSERT_EQ(ids.size(), 20u);
    EXPECT_EQ(ids.front(), "223");
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "224"), ids.end());
    // The second page is searched too, so that 224 is known to be left out of both and not merely
    // pushed down from the first.
    const auto rest = column(get("lbbs/bbs_kinds_new2", {{"begin", "20"}, {"plen", "20"}}), "id");
    EXPECT_FALSE(rest.empty());
    EXPECT_EQ(std::find(rest.begin(), rest.end(), "224"), rest.end());
}

} // namespace
} // namespace velmora::test
