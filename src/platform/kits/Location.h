#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kits {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const Coordinate&) const = default;
};

// The device's location service. There is no receiver here: the position comes from configuration,
// $VELMORA_LOCATION ("<latitude>,<longitude>" or "off") before the bundle's "VelmoraLocation"
// ({"latitude": ..., "longitude": ..., "authorization": ...}). Without a position the service is off.
// The member's answer to a permission request is the configured "authorization" ("always",
// "whenInUse", "denied" or "restricted"); without one, what is asked for is granted.
// A manager started while permitted reports one fix on the main loop; the position never moves, so
// no further fix follows. Main thread only.
class Location {
public:
    enum class AuthorizationStatus {
        NotDetermined,
        Restricted,
        Denied,
        AuthorizedAlways,
        AuthorizedWhenInUse
    };

    static constexpr double kAccuracyBest = -1;

    Location();
    ~Location();
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;

    static bool locationServicesEnabled();
    static AuthorizationStatus authorizationStatus();
    // The configured position; nullopt when there is none.
    static std::optional<Coordinate> configuredPosition();
    // Back to NotDetermined, as on a fresh install (tests).
    static void resetAuthorization();

    // Ask the member once; an answer already given stays.
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    double desiredAccuracy = kAccuracyBest;
    // Metres a position must move before the next fix.
    double distanceFilter = 0;
    // The fixes, oldest first.
    std::function<void(const std::vector<Coordinate>& locations)> didUpdateLocations;

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace kits
