#pragma once

#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"

#include "base/UserDefaults.h"
#include "kits/CrashReporter.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "support/ServiceTest.h"
#include "support/VelmoraTest.h"

namespace velmora::test {

// The service core's tests run on the common fixtures: the process reset between tests covers the
// core's shared instances and test hooks.
using CoreTest = VelmoraTest;
using CoreServiceTest = ServiceTest;

} // namespace velmora::test
