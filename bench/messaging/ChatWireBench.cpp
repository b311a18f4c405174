// Chat-socket messages read and written again through our classes against the generated classes'
// own partial parse and write of the same bytes: 10,000 messages, each with a login, a chat record
// and three users.
#include "Info.pb.h"
#include "messaging/public/Info.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace chat_wire_bench {

namespace {

constexpr int kMessages = 10000;

// Returns serialized bytes rather than built objects, so both sides of the pair start from
// identical input. The index is appended to most fields, which makes the messages differ and grow
// slightly: the login's phone uid runs from "30" to "39999".
std::vector<std::string> realisticMessages()
{
    std::vector<std::string> messages;
    messages.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        const std::string n = std::to_string(i);
        GroupBuilder group;
        // Cycles through the values 1 to 7: i = 0 gives 1, i = 6 gives 7 and i = 7 gives 1 again.
        // The cast itself checks nothing, so the range rests on this arithmetic.
        group.setMsgEnum(static_cast<MsgEnum>(1 + i % 7)).setServerConnectEnum(GroupServerConnectEnumSuccess);
        group.setLogin(Login::builder()
                           .setPhoneUid("3" + n)
                           .setUserName("林间小溪" + n)
                           .setUserPwd("")
                           .setPhone("1380000" + n)
                           .setAppKind("tolvex_velmora")
                           .setSessionId("9f2c4e1a7b3d" + n)
                           .setDeviceId("5E0C1B7A-2F3D-4C6B-9A8E-" + n)
                           .setDeviceType("iOS")
                           .setLoginState(LoginLoinEnumSuccess)
                           .setFeedBackInfo("")
                           .build());
        // The last digit of the minute is i % 10, so the times stay well formed, from 03:20 to
        // 03:29.
        group.setMsgInfo(MsgInfo::builder()
                             .setSendUser("3" + n)
                             .setSendToUser("2" + n)
                             .setSendInfo("周末去西山徒步吗？路线在帖子里，第" + n + "条")
                             .setMesType("1")
                             .setSendTime("2026-12-16 03:2" + std::to_string(i % 10))
                             .setAppKind("tolvex_velmora")
                             .setGpsLng("116.397500")
                             .setGpsLat("39.908700")
                             .setLocAddr("北京市东城区")
                             .setDeviceId("5E0C1B7A")
                             .setDeviceType("iOS")
                             .build());
        for (int u = 0; u < 3; ++u) {
            // The prefix is five digits for each of the three users, so ids never collide across
            // messages: u = 1 in message 42 gives "2000142".
            const std::string id = std::to_string(20000 + u) + n;
            group.addUserList(GroupUser::builder()
                                  .setPhoneUid(id)
                                  .setUserName("成员" + id)
                                  .setUserPwd("")
                                  .setPhone("139" + id)
                                  .setAppKind("tolvex_velmora")
                                  .setSessionId("")
                                  .setTxId("8812" + id)
                                  .setEmail(id + "@velmora.example")
                                  .setUserRole(std::to_string(u))
                                  .setDeviceId("D" + id)
                                  .setDeviceType("iOS")
                                  .build());
        }
        messages.push_back(group.build().data());
    }
    return messages;
}

const bench::Pair kChatWire("chat-wire", [] {
    // Built once, before the two closures exist, so neither pays for making the messages. Both
    // hold the shared pointer, which keeps the bytes alive as long as either can run, and the
    // const vector stops one side from changing the other's input.
    auto messages = std::make_shared<const std::vector<std::string>>(realisticMessages());
    return bench::Sides{[messages] {
                            size_t written = 0;
                            for (const std::string& bytes : *messages) {
                                auto group = Group::parseFromData(bytes);
                                // One unreadable message fails the whole pass, so a partial run is
                                // never reported as a good one.
                                if (!group)
                                    return false;
                                const std::string again = group->data();
                                written += again.size();
                            }
                            // The byte total gives the written strings a use the compiler cannot
                            // drop, and the check below also rejects a pass that wrote nothing.
                            benchmark::DoNotOptimize(written);
                            return written > 0;
                        },
        [messages] {
            size_t written = 0;
            // Declared outside the loop so that one string serves every message in the pass.
            std::string again;
            for (const std::string& bytes : *messages) {
                auto group = std::make_unique<velmora::chatwire::Group>();
                // The partial calls skip protobuf's check for missing required fields, so false
                // here means the bytes themselves could not be parsed.
                if (!group->ParsePartialFromString(bytes))
                    return false;
                again.clear();
                group->SerializePartialToString(&again);
                written += again.size();
            }
            benchmark::DoNotOptimize(written);
            return written > 0;
        }};
});

} // namespace

} // namespace chat_wire_bench
