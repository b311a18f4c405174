/*
 * Checks the chain that turns a device position into an address: permission, one fix, two
 * coordinate conversions, then reverse geocoding. A scripted server answers each step, so a test
 * can break the chain at a chosen point and see which callbacks ran and which requests were sent.
 * The configured position, the permission state and the shared location manager outlive a single
 * call, so the tests reset them where a case needs a fresh start.
 */
#include "core/crypto/Base64.h"
#include "core/location/KRLocation.h"
#include "core/location/LastPosition.h"
#include "core/location/XNLocationManager.h"

#include "CoreTest.h"

#include "base/Bundle.h"
#include "base/Singleton.h"
#include "kits/Location.h"

#include <cstdlib>

namespace velmora::test {
namespace {

using kits::Location;
using standin::Reply;

const char* const kConvert = "/map/ag/coord/convert";
const char* const kGeocoder = "/map/geocoder";

// Builds a conversion reply. The coordinates travel as Base64 of their decimal text, x being the
// longitude and y the latitude; a non-zero error makes the step fail.
Reply converted(const std::string& x, const std::string& y, int error = 0)
{
    return Reply::json({{"error", error}, {"x", Base64::encode(x)}, {"y", Base64::encode(y)}});
}

// Builds a geocoder reply. street_number is a JSON number here, while the parsed detail is
// expected to hold the text "1".
Reply geocoded(const char* status = "OK")
{
    return Reply::json({{"status", status},
        {"result",
            {{"formatted_address", "北京市东城区东长安街"},
                {"addressComponent",
                    {{"province", "北京市"}, {"city", "北京市"}, {"district", "东城区"},
                        {"street", "东长安街"}, {"street_number", 1}}}}}});
}

class LocationTest : public CoreServiceTest {
protected:
    void SetUp() override
    {
        CoreServiceTest::SetUp();
        // Clears a value inherited from the shell, which would take the place of the position a
        // test configures.
        unsetenv("VELMORA_LOCATION");
    }
    void TearDown() override
    {
        // Repeated here because a failed ASSERT leaves the test body before its own unsetenv.
        unsetenv("VELMORA_LOCATION");
        CoreServiceTest::TearDown();
    }
    // Looks the manager up on each call instead of keeping a reference, since a test may reset the
    // singleton between cases.
    static XNLocationManager& manager() { return XNLocationManager::sharedXNLocationManager(); }
};

TEST_F(LocationTest, ThePositionComesFromConfigurationWithThePermissionStates)
{
    // The sample community sits in Beijing.
    ASSERT_EQ(Location::configuredPosition(), (kits::Coordinate{39.9087, 116.3975}));
    // The last argument, 1, lets setenv overwrite a value that is already set.
    setenv("VELMORA_LOCATION", "31.2304,121.4737", 1);
    EXPECT_EQ(Location::configuredPosition(), (kits::Coordinate{31.2304, 121.4737}));
    // Besides "off", these lack a longitude, hold no number, exceed 90 degrees of latitude or 180
    // of longitude, or have text after the number.
    for (const char* bad : {"off", "31.2", "abc,1", "91,10", "10,200", "1,2x"}) {
        setenv("VELMORA_LOCATION", bad, 1);
        EXPECT_FALSE(Location::locationServicesEnabled()) << bad;
    }
    // Without this the last bad value, "1,2x", would keep location services disabled through the
    // cases below.
    unsetenv("VELMORA_LOCATION");

    struct Case {
        const char* configured;
        Location::AuthorizationStatus expected;
        bool fix;
    } cases[] = {
        {"whenInUse", Location::AuthorizationStatus::AuthorizedWhenInUse, true},
        {"", Location::AuthorizationStatus::AuthorizedWhenInUse, true},
        {"always", Location::AuthorizationStatus::AuthorizedAlways, true},
        {"denied", Location::AuthorizationStatus::Denied, false},
        {"restricted", Location::AuthorizationStatus::Restricted, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured);
        // The permission is shared by all Location objects, so it goes back to NotDetermined
        // before the next case asks again.
        Location::resetAuthorization();
        base::Bundle::main().setInfoValue(
            "VelmoraLocation", {{"latitude", 39.9}, {"longitude", 116.4}, {"authorization", c.configured}});
        Location location;
        std::vector<kits::Coordinate> fixes;
        location.didUpdateLocations = [&](const auto& locations) { fixes = locations; };
        // Starting without permission must neither deliver a fix nor count as asking: the status
        // is still NotDetermined afterwards.
        location.startUpdatingLocation();
        advance(0);
        EXPECT_TRUE(fixes.empty()) << "no fix before permission";
        EXPECT_EQ(Location::authorizationStatus(), Location::AuthorizationStatus::NotDetermined);
        location.requestWhenInUseAuthorization();
        EXPECT_EQ(Location::authorizationStatus(), c.expected);
        location.startUpdatingLocation();
        // A second start while the first is pending must not add a location. The callback replaces
        // the vector, so its size is that of the latest delivery: one.
        location.startUpdatingLocation();
        advance(0);
        EXPECT_EQ(fixes.size(), c.fix ? 1u : 0u);
        // A stopped manager reports nothing.
        fixes.clear();
        location.startUpdatingLocation();
        // Delivery waits for the event loop, so a stop issued before advance(0) still prevents it.
        location.stopUpdatingLocation();
        advance(0);
        EXPECT_TRUE(fixes.empty());
    }
}

TEST_F(LocationTest, AFixIsConvertedTwiceThenGeocoded)
{
    base::Bundle::main().setInfoValue("VelmoraLocation", {{"latitude", 39.9}, {"longitude", 116.4}});
    // Replies queued for one route are handed out in order: this one answers the first conversion,
    // the next one the second. The second geocoder reply is kept for the later start.
    server().enqueue(kConvert, converted("116.406", "39.906"));
    server().enqueue(kConvert, converted("116.41017598", "39.91512343"));
    server().enqueue(kGeocoder, geocoded());
    server().enqueue(kGeocoder, geocoded());

    std::optional<kits::Coordinate> coordinate;
    std::vector<std::string> addresses;
    std::optional<KRLocation> detail;
    manager().getLocationCoordinate([&](const kits::Coordinate& c) { coordinate = c; },
        [&](const std::string& a) { addresses.push_back(a); });
    ASSERT_TRUE(pumpUntil([&] { return addresses.size() == 1; }));

    auto conversions = server().requests(kConvert);
    ASSERT_EQ(conversions.size(), 2u);
    // The first conversion goes from system 0 to 2 and the second from 2 to 4, so the second must
    // start from the first one's result.
    EXPECT_EQ(conversions[0].param("from"), "0");
    EXPECT_EQ(conversions[0].param("to"), "2");
    // The device's numbers are printed with six decimals, but the decoded text of the first reply
    // is passed on unchanged as "116.406".
    EXPECT_EQ(conversions[0].param("x"), "116.400000");
    EXPECT_EQ(conversions[0].param("y"), "39.900000");
    EXPECT_EQ(conversions[1].param("from"), "2");
    EXPECT_EQ(conversions[1].param("to"), "4");
    EXPECT_EQ(conversions[1].param("x"), "116.406");
    EXPECT_EQ(conversions[1].param("y"), "39.906");
    ASSERT_TRUE(coordinate.has_value());
    // The decoded text goes through a float, so the exact comparison needs the same rounding: the
    // double 39.91512343 would not be equal.
    EXPECT_EQ(coordinate->latitude, static_cast<double>(39.91512343f));
    EXPECT_EQ(coordinate->longitude, static_cast<double>(116.41017598f));

    auto geocoding = server().requests(kGeocoder).at(0);
    EXPECT_EQ(geocoding.param("key"), base::Bundle::main().infoString("baiduMap_key"));
    EXPECT_EQ(geocoding.param("output"), "json");
    char location[64];
    // The geocoder takes latitude before longitude in one parameter, the reverse of the x, y order
    // above.
    std::snprintf(location, sizeof location, "%f,%f", coordinate->latitude, coordinate->longitude);
    EXPECT_EQ(geocoding.param("location"), location);
    EXPECT_EQ(addresses[0], "北京市东城区东长安街");
    // One fix is enough: updating has stopped by the time the address arrives.
    EXPECT_FALSE(manager().lm().isUpdating());

    // A later start names only the detail callback: the earlier address callback is called again.
    server().enqueue(kConvert, converted("1", "2"));
    server().enqueue(kConvert, converted("116.41", "39.91"));
    // The type of the second lambda's parameter selects the overload that hands over the parsed
    // detail instead of the address text.
    manager().getLocationCoordinate(
        [&](const kits::Coordinate& c) { coordinate = c; }, [&](const KRLocation& l) { detail = l; });
    ASSERT_TRUE(pumpUntil([&] { return detail.has_value() && addresses.size() == 2; }));
    EXPECT_EQ(detail->city, "北京市");
    EXPECT_EQ(detail->street_number, "1");
    EXPECT_EQ(detail->formatted_address, "北京市东城区东长安街");
}

TEST_F(LocationTest, TheChainStopsSilentlyAtTheFirstFailure)
{
    base::Bundle::main().setInfoValue("VelmoraLocation", {{"latitude", 39.9}, {"longitude", 116.4}});
    // The last two fields say how far the chain got: whether the coordinate callback ran, and how
    // many geocoder requests followed.
    struct Case {
        const char* name;
        std::vector<Reply> conversions;
        std::vector<Reply> geocoding;
        bool coordinate;
        size_t geocodeRequests;
    } cases[] = {
        {"first conversion fails", {converted("1", "2", 1)}, {}, false, 0},
        {"second conversion fails", {converted("1", "2"), converted("3", "4", 1)}, {}, false, 0},
        {"not JSON", {Reply::text("<html>", "text/html")}, {}, false, 0},
        {"zero latitude", {converted("1", "2"), converted("116.4", "0")}, {}, true, 0},
        {"geocoder refuses", {converted("1", "2"), converted("116.4", "39.9")}, {geocoded("INVALID_KEY")},
            true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager keeps its callbacks between starts, and those of the previous case refer to
        // locals that no longer exist.
        base::Singleton<XNLocationManager>::reset();
        server().clearRequests();
        for (const auto& reply : c.conversions)
            server().enqueue(kConvert, reply);
        for (const auto& reply : c.geocoding)
            server().enqueue(kGeocoder, reply);
        bool gotCoordinate = false;
        bool gotAddress = false;
        manager().getLocationCoordinate([&](const kits::Coordinate&) { gotCoordinate = true; },
            [&](const std::string&) { gotAddress = true; });
        ASSERT_TRUE(pumpUntil([&] { return server().requests(kConvert).size() == c.conversions.size(); }));
        // Lets a request or callback that comes after the last conversion show up before the
        // negative checks.
        waitUntilIdle();
        // With a latitude of "0" the coordinate is still delivered but no geocoding follows; a
        // refused geocoding means one request and no address.
        EXPECT_EQ(gotCoordinate, c.coordinate);
        EXPECT_FALSE(gotAddress);
        EXPECT_EQ(server().requests(kGeocoder).size(), c.geocodeRequests);
    }
}

TEST_F(LocationTest, NothingHappensWhileLocationIsOff)
{
    setenv("VELMORA_LOCATION", "off", 1);
    bool called = false;
    manager().getLocationCoordinate([&](const kits::Coordinate&) { called = true; });
    waitUntilIdle();
    EXPECT_FALSE(called);
    EXPECT_TRUE(server().requests().empty());
    EXPECT_EQ(XNLocationManager::base64Decode(Base64::encode("116.4")), "116.4");
    // "%" is outside the Base64 alphabet, so decoding gives an empty string.
    EXPECT_EQ(XNLocationManager::base64Decode("%%%"), "");
}

TEST_F(LocationTest, TheSampleCommunityAnswersInTheMapServiceShapes)
{
    server().loadSample(VELMORA_SOURCE_DIR "/resources/sample");
    std::optional<kits::Coordinate> coordinate;
    std::optional<KRLocation> detail;
    manager().getLocationCoordinate(
        [&](const kits::Coordinate& c) { coordinate = c; }, [&](const KRLocation& l) { detail = l; });
    ASSERT_TRUE(pumpUntil([&] { return detail.has_value(); }));
    ASSERT_TRUE(coordinate.has_value());
    // The tolerance allows 39.905 to 39.925, but the text check below needs a value that starts
    // with 39.91.
    EXPECT_NEAR(coordinate->latitude, 39.915, 0.01);
    EXPECT_NEAR(coordinate->longitude, 116.41, 0.01);
    EXPECT_EQ(detail->district, "东城区");
    LastPosition::shared().latitude = coordinate->latitude;
    EXPECT_EQ(LastPosition::shared().latitudeStr().substr(0, 5), "39.91");
}

} // namespace
} // namespace velmora::test
