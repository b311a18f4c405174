#pragma once

#include "base/Json.h"

// The push payload the application was launched or woken with, kept in memory until the root tab bar
// replays it. Main thread only.
struct LaunchOptions {
    base::Json launchOptions;

    static LaunchOptions& shared();
};
