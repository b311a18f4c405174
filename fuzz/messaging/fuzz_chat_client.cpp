// Any sequence of reads into the chat-socket client: no crash, the next read always queued, one
// login document per message that asks for one and one notice per pushed message.
#include "FuzzHome.h"
#include "FuzzReader.h"
#include "kits/LocalNotifications.h"
#include "messaging/public/Info.h"
#include "messaging/socket/asyncSocketSingleton.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_chat_client {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    auto& client = asyncSocketSingleton::sharedInstance();
    auto& notifications = kits::LocalNotifications::shared();
    fuzz::Reader reader(data, size);
    while (!reader.empty()) {
        const std::string read = reader.chunk();
        auto group = Group::parseFromData(read);
        const unsigned long answered = client.loginRequestsAnswered();
        const size_t notices = notifications.scheduledLocalNotifications().size();
        client.socketDidRead(client.socketsMade(), read, 0);
        const bool asks = group && group->msgEnum() == MsgEnumReuqestToConnect;
        const bool pushes = group && group->msgEnum() == MsgEnumPushOneToOne;
        if (client.loginRequestsAnswered() != answered + (asks ? 1 : 0))
            __builtin_trap();
        if (notifications.scheduledLocalNotifications().size() != notices + (pushes ? 1 : 0))
            __builtin_trap();
        if (!client.isReadQueued())
            __builtin_trap();
    }
    notifications.cancelAllLocalNotifications();
    return 0;
}

} // namespace fuzz_chat_client
