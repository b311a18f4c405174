#pragma once

#include "base/Json.h"

#include <string>

// One reverse-geocoding answer of the map service.
struct KRLocation {
    std::string formatted_address;
    std::string province;
    std::string city;
    std::string district;
    std::string street;
    std::string street_number;

    // The geocoder's "result": the address from it, the rest from its "addressComponent".
    static KRLocation locationWithDict(const base::Json& result);
};
