#pragma once

#include "base/Log.h"

namespace fuzz {

// Millions of inputs: only errors reach the console.
inline void quietLogs()
{
    static const bool quiet = (base::setMinimumLogLevel(base::LogLevel::Error), true);
    (void)quiet;
}

} // namespace fuzz
