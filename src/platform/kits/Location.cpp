/*
 * Answers location requests from configured values. Permission is a single status shared by all
 * Location objects, while the updating flag and generation belong to one object. Starting posts
 * one task to the main loop, which checks the permission and the position when it runs and then
 * calls didUpdateLocations. That task holds the object's State weakly, so it can tell whether the
 * manager still exists.
 */
#include "kits/Location.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace kits {

namespace {

struct LocationAuthorization {
    Location::AuthorizationStatus status = Location::AuthorizationStatus::NotDetermined;
};

Location::AuthorizationStatus& status()
{
    return base::Singleton<LocationAuthorization>::instance().status;
}

// Latitude must lie within -90 to 90 and longitude within -180 to 180, limits included. The finite
// test matters because strtod also accepts texts such as "nan" and "inf".
bool valid(double latitude, double longitude)
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90
        && std::fabs(longitude) <= 180;
}

const base::Json& bundleConfiguration()
{
    return base::Bundle::main().infoValue("VelmoraLocation");
}

// The configured answer to a request for `asked`.
Location::AuthorizationStatus answer(Location::AuthorizationStatus asked)
{
    // A missing key gives an empty string, which matches none of the names below, so the status
    // asked for is granted. An unknown word ends the same way.
    const std::string configured = base::has(bundleConfiguration(), "authorization")
        ? base::stringValue(bundleConfiguration(), "authorization")
        : std::string();
    if (configured == "always")
        return Location::AuthorizationStatus::AuthorizedAlways;
    if (configured == "whenInUse")
        return Location::AuthorizationStatus::AuthorizedWhenInUse;
    if (configured == "denied")
        return Location::AuthorizationStatus::Denied;
    if (configured == "restricted")
        return Location::AuthorizationStatus::Restricted;
    return asked;
}

void request(Location::AuthorizationStatus asked)
{
    auto& current = status();
    // An answer is sought in two cases: nothing has been decided yet, or when-in-use is to be
    // raised to always. Denied and Restricted therefore stay until resetAuthorization(), and
    // asking for when-in-use does not lower always.
    if (current == Location::AuthorizationStatus::NotDetermined
        || (current == Location::AuthorizationStatus::AuthorizedWhenInUse
            && asked == Location::AuthorizationStatus::AuthorizedAlways))
        current = answer(asked);
}

} // namespace

struct Location::State {
    bool updating = false;
    // Bumped by every start and stop, so a fix queued by an earlier start is dropped.
    unsigned generation = 0;
    // Points at the manager's own didUpdateLocations, so a callback set after the start is still
    // found when the fix arrives. It is valid only while the manager lives; copying a manager is
    // disabled, so the address does not change.
    std::function<void(const std::vector<Coordinate>&)>* callback = nullptr;
};

Location::Location()
    : state_(std::make_shared<State>())
{
    state_->callback = &didUpdateLocations;
}

Location::~Location() = default;

std::optional<Coordinate> Location::configuredPosition()
{
    // A variable that is set and not empty decides alone: a malformed value gives no position and
    // does not fall back to the bundle.
    if (const char* env = std::getenv("VELMORA_LOCATION"); env && *env) {
        const std::string text = env;
        if (text == "off")
            return std::nullopt;
        const auto comma = text.find(',');
        if (comma == std::string::npos)
            return std::nullopt;
        char* end = nullptr;
        const double latitude = std::strtod(text.c_str(), &end);
        // The latitude must end exactly at the comma. In "10.5,20" the comma is at index 4 and
        // strtod stops there; "10.5x,20" stops one character early and is refused.
        if (end != text.c_str() + comma)
            return std::nullopt;
        const char* rest = text.c_str() + comma + 1;
        const double longitude = std::strtod(rest, &end);
        // `end == rest` catches a missing longitude, and the '\0' test refuses text left over
        // after the number.
        if (end == rest || *end != '\0' || !valid(latitude, longitude))
            return std::nullopt;
        return Coordinate{latitude, longitude};
    }
    const base::Json& config = bundleConfiguration();
    const base::Json* latitude = base::find(config, "latitude");
    const base::Json* longitude = base::find(config, "longitude");
    if (!latitude || !longitude || !latitude->is_number() || !longitude->is_number())
        return std::nullopt;
    Coordinate position{latitude->get<double>(), longitude->get<double>()};
    if (!valid(position.latitude, position.longitude))
        return std::nullopt;
    return position;
}

bool Location::locationServicesEnabled()
{
    return configuredPosition().has_value();
}

Location::AuthorizationStatus Location::authorizationStatus()
{
    return status();
}

void Location::resetAuthorization()
{
    base::Singleton<LocationAuthorization>::reset();
}

void Location::requestWhenInUseAuthorization()
{
    request(AuthorizationStatus::AuthorizedWhenInUse);
}

void Location::requestAlwaysAuthorization()
{
    request(AuthorizationStatus::AuthorizedAlways);
}

void Location::startUpdatingLocation()
{
    state_->updating = true;
    // The flag alone is not enough. Start, stop, start gives generations 1, 2 and 3 with updating
    // true again, so the first task, holding 1, is told apart from the third step's task.
    const unsigned generation = ++state_->generation;
    std::weak_ptr<State> weak = state_;
    base::post([weak, generation] {
        auto state = weak.lock();
        if (!state || !state->updating || state->generation != generation)
            return;
        // Permission is read when the task runs, so an answer given just after the start still
        // counts. Without permission, position or callback no fix is sent, though isUpdating()
        // stays true.
        const auto permitted = status() == AuthorizationStatus::AuthorizedAlways
            || status() == AuthorizationStatus::AuthorizedWhenInUse;
        std::optional<Coordinate> position = configuredPosition();
        if (!permitted || !position || !*state->callback)
            return;
        // The callback may stop or destroy the manager; it owns its own copy.
        auto callback = *state->callback;
        callback({*position});
    });
}

void Location::stopUpdatingLocation()
{
    state_->updating = false;
    ++state_->generation;
}

bool Location::isUpdating() const
{
    return state_->updating;
}

} // namespace kits
