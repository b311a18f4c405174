// Any bytes as the replies of every channel list, the followed counts merged into the older tab and the
// follow guide's offer: the first byte picks the list, the rest goes to that list's own checks (each
// list's target, joined here so one run covers them all).
#define VELMORA_FUZZ_JOINED

#include "fuzz_channel_chooser.cpp"
#include "fuzz_channel_search.cpp"
#include "fuzz_channel_search_list.cpp"
#include "fuzz_follow_guide.cpp"
#include "fuzz_followed_counts.cpp"
#include "fuzz_nearby_channels.cpp"
#include "fuzz_recommended_channels.cpp"
#include "fuzz_visitors.cpp"

#include <iterator>

namespace fuzz_channel_lists {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Run = int (*)(const uint8_t*, size_t);
    static constexpr Run lists[] = {fuzz_channel_chooser::run, fuzz_channel_search::run,
        fuzz_channel_search_list::run, fuzz_follow_guide::run, fuzz_followed_counts::run,
        fuzz_nearby_channels::run, fuzz_recommended_channels::run, fuzz_visitors::run};
    if (size == 0)
        return 0;
    return lists[data[0] % std::size(lists)](data + 1, size - 1);
}

} // namespace fuzz_channel_lists
