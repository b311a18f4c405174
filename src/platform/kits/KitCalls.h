#pragma once

#include "base/Json.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kits {

// One call an outside client received, kept so tests (and a curious developer) can read back what
// the client was asked to do. Arguments are kept as given, secrets included: they never leave the
// process and are never written to the console.
struct Call {
    std::string kit; // "PushClient", "Sharing", "Alipay", "LocalNotifications", "Analytics", "CrashReporter"
    std::string name; // the method, e.g. "registerForRemoteNotificationTypes"
    base::Json arguments = base::Json::array();
};

// Every client's calls in one list, in the order they arrived, so an order across clients can be
// checked. Bounded: the oldest calls go first.
class CallLog {
public:
    static constexpr std::size_t kMaxCalls = 2000;

    static std::vector<Call> all();
    // The calls of one client.
    static std::vector<Call> of(std::string_view kit);
    // Forgets the calls of one client, or of every client when `kit` is empty.
    static void clear(std::string_view kit = {});
    // Keeps the call and writes "<kit>: <consoleText>" to the console. `consoleText` is written by
    // the caller so that it can leave secrets out.
    static void record(Call call, std::string_view consoleText);
};

} // namespace kits
