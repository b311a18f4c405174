#include "StandinTestSupport.h"

#include "base/Bundle.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/Text.h"

#include <cmath>
#include <set>
#include <string>

namespace velmora::test {
namespace {

class SamplePlacesTest : public StandinTest {
protected:
    void SetUp() override
    {
        StandinTest::SetUp();
        server().loadSample(base::Bundle::main().folder() + "/sample");
    }

    // Page and location are strings so that tests can send malformed ones. A status other than 200
    // gives null, just as a missing reply does.
    base::Json search(const std::string& page, const std::string& location)
    {
        std::string target = "/map/place/v2/search?ak=k&output=json&page_size=20&page_num=" + page
            + "&location=" + base::percentEncode(location);
        auto reply = client().Get(target);
        if (!reply || reply->status != 200)
            return nullptr;
        return base::parseJson(reply->body).value_or(base::Json());
    }

    // Metres, flat: good enough a few hundred metres out.
    static double metres(const base::Json& place, double lat, double lng)
    {
        const base::Json& at = place["location"];
        const double dLat = (base::doubleValue(at, "lat") - lat) * 111320;
        // A degree of longitude shrinks with the cosine of the latitude: at 31.23 degrees it is
        // about 95 km, against 111 km for a degree of latitude.
        const double dLng = (base::doubleValue(at, "lng") - lng) * 111320 * std::cos(lat * M_PI / 180);
        return std::hypot(dLat, dLng);
    }
};

// Three pages of twenty distinct places around the asked position, nearest first, then empty pages.
TEST_F(SamplePlacesTest, ThreePagesOfPlacesAroundThePositionThenNone)
{
    // Names and the last distance are kept across the three pages, so a place repeated on a later
    // page, or nearer than the end of the page before, is caught.
    std::set<std::string> names;
    double last = 0;
    for (const char* page : {"1", "2", "3"}) {
        SCOPED_TRACE(page);
        const base::Json reply = search(page, "31.230416,121.473701");
        EXPECT_EQ(base::stringValue(reply, "message"), "ok");
        const base::Json* results = base::find(reply, "results");
        ASSERT_TRUE(results && results->is_array());
        ASSERT_EQ(results->size(), 20u);
        for (const auto& place : *results) {
            EXPECT_FALSE(base::stringValue(place, "address").empty());
            EXPECT_TRUE(names.insert(base::stringValue(place, "name")).second);
            const double away = metres(place, 31.230416, 121.473701);
            // Half a metre of slack, since the distance here is only a flat estimate.
            EXPECT_GE(away, last - 0.5);
            EXPECT_LE(away, 500);
            last = away;
        }
    }
    // Pages count from 1, so 0 is as empty as the page after the last.
    for (const char* page : {"4", "0", "-1", "x", ""}) {
        SCOPED_TRACE(page);
        const base::Json reply = search(page, "31.230416,121.473701");
        EXPECT_EQ(base::stringValue(reply, "message"), "ok");
        // The default is null, which differs from an empty array, so a reply without "results"
        // fails too.
        EXPECT_EQ(reply.value("results", base::Json()), base::Json::array());
    }
}

// Without a usable position the places gather round the sample's centre.
TEST_F(SamplePlacesTest, WithoutAPositionThePlacesAreAroundTheSampleCentre)
{
    // 0,0 counts as no position, and 91,200 lies outside the ranges of latitude and longitude.
    for (const char* location : {"0.000000,0.000000", "", "abc", "91,200", "nan,1"}) {
        SCOPED_TRACE(location);
        const base::Json reply = search("1", location);
        const base::Json* results = base::find(reply, "results");
        ASSERT_TRUE(results && results->size() == 20u);
        // The last of the twenty is the farthest when the list runs nearest first, so it speaks
        // for the page.
        EXPECT_LE(metres((*results)[19], 39.9087, 116.3975), 500);
    }
}

} // namespace
} // namespace velmora::test
