#pragma once

#include "core/location/KRLocation.h"

#include <optional>
#include <string>

// The last position the locating screens found, its place text, and the place picked in the
// composer's location picker. Shared by many screens; main thread only.
struct LastPosition {
    double latitude = 0;
    double longitude = 0;
    std::string address;
    std::optional<KRLocation> loca;

    // "%.6f" of the last position; "0.000000" before any fix.
    std::string latitudeStr() const;
    std::string longitudeStr() const;

    static LastPosition& shared();
};
