// Push payloads of any shape through the router: the bytes as a JSON payload (or, when they are not
// JSON, as a text payload), in every application state, logged in or not, with or without the message
// centre on the first tab; then through a delegate without windows, as a payload that arrives before
// the start window would be.
#include "FuzzQuiet.h"
#include "shell/AppDelegate.h"

#include "base/Json.h"
#include "base/Log.h"
#include "kits/KitCalls.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_push_payload {

namespace {

volatile int sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();

    std::string bytes(reinterpret_cast<const char*>(data), size);
    base::Json payload = base::parseJson(bytes).value_or(base::Json(bytes));

    int n = static_cast<int>(AppDelegate::pushGroup(payload));
    for (auto state : {ui::Application::State::Active, ui::Application::State::Inactive,
             ui::Application::State::Background}) {
        for (int flags = 0; flags < 4; ++flags)
            n += static_cast<int>(AppDelegate::pushScreen(payload, state, flags & 1, flags & 2));
    }
    for (int flags = 0; flags < 4; ++flags)
        n += static_cast<int>(AppDelegate::noticeScreen(payload, flags & 1, flags & 2));
    n += static_cast<int>(AppDelegate::replayScreen(payload, true));
    n += static_cast<int>(AppDelegate::deviceTokenText(bytes).size());

    static auto delegate = std::make_shared<AppDelegate>();
    delegate->actionOfPush(payload);
    delegate->didReceiveRemoteNotification(payload);
    delegate->didReceiveRemoteNotification(
        payload, [&n](ui::BackgroundFetchResult result) { n += static_cast<int>(result); });
    // The push client keeps what it was handed; forget it so every input starts alike.
    kits::CallLog::clear();
    sink = n;
    return 0;
}

} // namespace fuzz_push_payload
