/*
 * Decides from environment variables alone whether a display is there and whether its absence is a
 * failure; no connection is tried.
 */
#include "support/Display.h"

#include <cstdlib>

namespace velmora::test {

namespace {

bool set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

std::string missingDisplay()
{
    if (set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return {};
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (./test starts Xvfb)";
}

bool displayRequired()
{
    const char* value = std::getenv("VELMORA_DISPLAY_REQUIRED");
    // Unset, empty and "0" all mean not required.
    return value && *value && std::string(value) != "0";
}

} // namespace velmora::test
