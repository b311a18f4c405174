#pragma once

#include "core/location/KRLocation.h"

#include "base/Singleton.h"
#include "kits/Location.h"
#include "net/RequestScope.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// One position fix, converted into the map service's coordinate system (device → GCJ-02 → BD-09)
// and, when asked, turned into an address by the map service's reverse geocoding. Every start
// replaces only the callbacks it names; the others stay and are called again. A failure at any step
// ends the chain silently. Main thread only.
class XNLocationManager {
public:
    using LocationBlock = std::function<void(const kits::Coordinate& coordinate)>;
    using AddressBlock = std::function<void(const std::string& address)>;
    using DetailAddressBlock = std::function<void(const KRLocation& location)>;

    static XNLocationManager& sharedXNLocationManager();

    // kept-uncalled: the coordinate-only start, one of the three; every screen wants an address too
    void getLocationCoordinate(LocationBlock locationBlock);
    void getLocationCoordinate(LocationBlock locationBlock, AddressBlock address);
    void getLocationCoordinate(LocationBlock locationBlock, DetailAddressBlock detailAddress);
    // Reverse geocoding alone; nothing for a latitude or longitude of exactly 0.
    void getAddressWithCoordinate(const kits::Coordinate& coordinate);

    // Nothing happens while the location service is off.
    void startLocation();
    kits::Location& lm();
    // The UTF-8 text of a Base64 text; "" when it is not Base64.
    static std::string base64Decode(std::string_view text);

private:
    friend class base::Singleton<XNLocationManager>;
    XNLocationManager();
    void didUpdateLocations(const std::vector<kits::Coordinate>& locations);
    void convert(const std::string& from, const std::string& to, const std::string& x, const std::string& y,
        std::function<void(const std::string& x, const std::string& y)> next);

    LocationBlock locationBlock_;
    AddressBlock addressBlock_;
    DetailAddressBlock detailAddressBlock_;
    std::unique_ptr<kits::Location> lm_;
    // The map service's requests end with the manager (a process reset).
    net::RequestScope requests_;
};
