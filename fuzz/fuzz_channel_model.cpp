// Any bytes as channel records: every record of the reply read into a channel, its kind bits through
// the home-screen rule, and the leading bytes as rule bits for the rule text.
#include "models/channels/Pindao.h"
#include "models/channels/PindaoSetting.h"

#include "core/app/ChannelKind.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace fuzz_channel_model {

namespace {

// Uses the same bytes twice: first as a raw long for the rule text and the home-screen lookup,
// then, if they parse as JSON, as a tree of records. read() turns a node into a channel, checks it
// and descends into its children, and checkRuleText serves both passes. Results are added to this
// volatile sink so the work is not optimised away.
volatile size_t sink;

void checkDecimal(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos)
        __builtin_trap();
}

void checkRuleText(long value)
{
    const std::string text = PindaoSetting::pindaoSettingTitleByValue(value);
    if (!text.empty() && (text.front() == ',' || text.back() == ','))
        __builtin_trap();
    // Text needs at least one of the low five bits: 32 & 31 is 0, so 32 has to give an empty
    // string.
    if ((value & 31) == 0 && !text.empty())
        __builtin_trap();
    sink = sink + text.size();
}

void read(const base::Json& record, int depth)
{
    // Depths 0 to 6 are read, which bounds the recursion on deeply nested input.
    if (depth > 6)
        return;
    auto pindao = Pindao::getPindaoByJson(record);
    if (!pindao)
        __builtin_trap();
    for (const std::string* number :
        {&pindao->imageId, &pindao->userNum, &pindao->todayPostNum, &pindao->postNum, &pindao->replyNum})
        checkDecimal(*number);
    // An empty id is accepted only when the record has one of these keys.
    if (pindao->pindaoId.empty() && !base::find(record, "id") && !base::find(record, "kind_id"))
        __builtin_trap();
    checkRuleText(pindao->statusValue);
    const ChannelHome home = channelHomeForKind(pindao->statusValue);
    sink = sink + home.screen.size() + home.parameters(pindao->pindaoId).size() + pindao->name.size()
        + pindao->createTime().size() + pindao->kindId.size();
    if (record.is_structured())
        for (const auto& item : record)
            read(item, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    long bits = 0;
    // Inputs shorter than a long leave the remaining bytes of bits zero.
    std::memcpy(&bits, data, std::min(size, sizeof bits));
    checkRuleText(bits);
    sink = sink + channelHomeForKind(bits).screen.size();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto json = base::parseJson(text))
        read(*json, 0);
    return 0;
}

} // namespace fuzz_channel_model
