#pragma once

#include "core/stats/VLCollocInfoTool.h"
#include "kits/Analytics.h"
#include "support/UIDriver.h"
#include "uikit/screens/HNPTopWindowViewController.h"

namespace velmora::test {

// The UI fixture for the shell's screens; the process reset between tests makes its shared objects
// fresh.
using ShellTest = UITest;

} // namespace velmora::test
