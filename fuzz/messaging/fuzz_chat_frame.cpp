// Chat-socket bytes of any kind through the message reader: a message or a failure, never a crash.
// A message written and read again is the same message; where the runtime's own parser accepts the
// bytes it reads what ours reads; the description and the dictionary export of any message work.
#include "Info.pb.h"
#include "messaging/public/Info.h"
#include "messaging/socket/InfoWire.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_chat_frame {

namespace {

volatile size_t sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    velmora::chatwire::Group ours;
    const bool parsed = infowire::merge(bytes, ours);
    velmora::chatwire::Group runtime;
    if (runtime.ParsePartialFromArray(data, static_cast<int>(size))) {
        if (!parsed || ours.SerializePartialAsString() != runtime.SerializePartialAsString())
            __builtin_trap();
    }
    auto group = Group::parseFromData(bytes);
    if (group.has_value() != parsed)
        __builtin_trap();
    if (!group)
        return 0;
    const std::string written = group->data();
    if (written.size() != static_cast<size_t>(group->serializedSize()))
        __builtin_trap();
    auto again = Group::parseFromData(written);
    if (!again || !again->isEqual(*group) || again->hash() != group->hash() || again->data() != written)
        __builtin_trap();
    std::string description = group->description();
    base::Json dictionary = base::Json::object();
    group->storeInDictionary(dictionary);
    sink = description.size() + dictionary.size() + (group->isInitialized() ? 1 : 0);
    return 0;
}

} // namespace fuzz_chat_frame
