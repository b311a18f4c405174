/*
 * Gives the shared last position as fixed six-decimal texts, for example 39.9 as "39.900000".
 */
#include "core/location/LastPosition.h"

#include "base/Singleton.h"

#include <cstdio>

namespace {

std::string formatCoordinate(double value)
{
    // snprintf cuts longer text to 63 characters, so no double overruns this buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

} // namespace

std::string LastPosition::latitudeStr() const
{
    return formatCoordinate(latitude);
}

std::string LastPosition::longitudeStr() const
{
    return formatCoordinate(longitude);
}

LastPosition& LastPosition::shared()
{
    return base::Singleton<LastPosition>::instance();
}
