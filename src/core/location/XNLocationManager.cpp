/*
 * Turns a device position into the map service's coordinate and then into an address.
 * getLocationCoordinate() stores the callbacks and starts updates; a delivery reaches
 * didUpdateLocations(), which runs two convert() requests, the second fed by the first one's
 * answer. The coordinate block is called next, and only after it does getAddressWithCoordinate()
 * ask for the address and call the address blocks. The requests are held by requests_, which ties
 * the callbacks that capture the manager to its lifetime.
 */
#include "core/location/XNLocationManager.h"

#include "core/crypto/Base64.h"
#include "core/net/ApiUrl.h"
#include "core/net/Transfer.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Singleton.h"

#include <cstdio>

namespace {

// "http://<map host>/<path>"
std::string mapUrl(const std::string& path)
{
    return ApiUrl::serviceUrl("map_host") + "/" + path;
}

std::string decimal(double value)
{
    // Six decimals, so 116.4 is sent as "116.400000".
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// The map service's JSON reply, or nothing on any failure. Runs only while `scope` lives.
void getJson(net::RequestScope& scope, std::string url, net::HttpParams query,
    std::function<void(const base::Json& reply)> done)
{
    net::HttpRequest request = net::HttpRequest::get(std::move(url), std::move(query));
    request.parseJson = true;
    scope.add(transfer::send(std::move(request), [done](const net::HttpResponse& response) {
        // A failed, unparsed or non-object reply is dropped here, so the callers' lambdas can look
        // up keys without checking the type first.
        if (!response.ok() || !response.json || !response.json->is_object())
            return;
        done(*response.json);
    }));
}

} // namespace

XNLocationManager::XNLocationManager() = default;

XNLocationManager& XNLocationManager::sharedXNLocationManager()
{
    return base::Singleton<XNLocationManager>::instance();
}

kits::Location& XNLocationManager::lm()
{
    // Built on first use and kept. The handler may capture this because the manager owns the
    // object that holds it.
    if (!lm_) {
        lm_ = std::make_unique<kits::Location>();
        lm_->desiredAccuracy = kits::Location::kAccuracyBest;
        lm_->distanceFilter = 50;
        lm_->didUpdateLocations
            = [this](const std::vector<kits::Coordinate>& locations) { didUpdateLocations(locations); };
    }
    return *lm_;
}

void XNLocationManager::getLocationCoordinate(LocationBlock locationBlock)
{
    locationBlock_ = std::move(locationBlock);
    startLocation();
}

void XNLocationManager::getLocationCoordinate(LocationBlock locationBlock, AddressBlock address)
{
    // A detail block from an earlier start is left in place, so one geocoder reply can call both
    // kinds of address block.
    locationBlock_ = std::move(locationBlock);
    addressBlock_ = std::move(address);
    startLocation();
}

void XNLocationManager::getLocationCoordinate(LocationBlock locationBlock, DetailAddressBlock detailAddress)
{
    locationBlock_ = std::move(locationBlock);
    detailAddressBlock_ = std::move(detailAddress);
    startLocation();
}

void XNLocationManager::startLocation()
{
    // Leaves before lm() builds anything. The blocks just stored remain and are used by the next
    // start that gets through.
    if (!kits::Location::locationServicesEnabled())
        return;
    kits::Location& manager = lm();
    manager.requestWhenInUseAuthorization();
    manager.requestAlwaysAuthorization();
    manager.startUpdatingLocation();
}

std::string XNLocationManager::base64Decode(std::string_view text)
{
    return Base64::decodeString(text);
}

void XNLocationManager::convert(const std::string& from, const std::string& to, const std::string& x,
    const std::string& y, std::function<void(const std::string& x, const std::string& y)> next)
{
    net::HttpParams query{{"from", from}, {"to", to}, {"x", x}, {"y", y}};
    getJson(requests_, mapUrl("ag/coord/convert"), std::move(query), [next](const base::Json& reply) {
        if (base::intValue(reply, "error") != 0)
            return;
        // The converted numbers arrive as Base64 texts; decoding them here gives next plain
        // decimals that it can pass straight into another convert().
        next(base64Decode(base::stringValue(reply, "x")), base64Decode(base::stringValue(reply, "y")));
    });
}

void XNLocationManager::didUpdateLocations(const std::vector<kits::Coordinate>& locations)
{
    // The last entry is the one used. An empty list becomes a default coordinate and still goes
    // through the conversion.
    const kits::Coordinate device = locations.empty() ? kits::Coordinate{} : locations.back();
    // WGS-84 → GCJ-02, then GCJ-02 → BD-09.
    convert(
        "0", "2", decimal(device.longitude), decimal(device.latitude), [this](const auto& x, const auto& y) {
            convert("2", "4", x, y, [this](const std::string& x, const std::string& y) {
                // x carries the longitude and y the latitude, so their order is reversed when the
                // coordinate is built.
                const kits::Coordinate coordinate{static_cast<double>(base::floatValue(base::Json(y))),
                    static_cast<double>(base::floatValue(base::Json(x)))};
                // A block may start the manager again and replace itself.
                if (LocationBlock block = locationBlock_)
                    block(coordinate);
                getAddressWithCoordinate(coordinate);
            });
        });
    // Stops updates at this delivery; the conversion requests need only the numbers already taken
    // from it.
    lm().stopUpdatingLocation();
}

void XNLocationManager::getAddressWithCoordinate(const kits::Coordinate& coordinate)
{
    if (coordinate.latitude == 0 || coordinate.longitude == 0)
        return;
    // The geocoder takes "latitude,longitude", the reverse of the x, y order used by convert().
    net::HttpParams query{{"key", base::Bundle::main().infoString("baiduMap_key")}, {"output", "json"},
        {"location", decimal(coordinate.latitude) + "," + decimal(coordinate.longitude)}};
    getJson(requests_, mapUrl("geocoder"), std::move(query), [this](const base::Json& reply) {
        if (base::stringValue(reply, "status") != "OK")
            return;
        static const base::Json none;
        const base::Json* result = base::find(reply, "result");
        const KRLocation location = KRLocation::locationWithDict(result ? *result : none);
        // Both blocks are copied before either runs: a block may start the manager again and
        // replace the members, and this reply should still go to the blocks that were set when it
        // arrived.
        AddressBlock address = addressBlock_;
        DetailAddressBlock detail = detailAddressBlock_;
        if (address)
            address(location.formatted_address);
        if (detail)
            detail(location);
    });
}
