// Any bytes as a permission reply together with any post and page state, into the post page's more
// menu: refresh always comes first, report and visitors last, every item has its picture, a viewer
// without power never gets a moderation item, and the flag scan only ever closes comments.
#include "postpage/page/PostViewController.h"

#include "uikit/controls/KrvUserPm.h"

#include "FuzzQuiet.h"

#include "base/Json.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_post_menu_items {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    if (size < 4)
        return 0;
    const uint32_t bits = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24);
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    const base::Json reply = base::Json::parse(text, nullptr, false);
    const KrvUserPm userPm = KrvUserPm::fromJson(reply.is_discarded() ? base::Json() : reply);

    PostMenu::MenuState state;
    auto bit = [&](int n) { return ((bits >> n) & 1) != 0; };
    state.viewerId = "301";
    state.authorId = bit(0) ? "301" : "20007";
    static const char* const kChannels[] = {"", "0", "107", "12"};
    state.kindId = kChannels[(bits >> 1) & 3];
    static const char* const kNames[] = {"置顶", "精华", "热门", "禁止评论", "八卦", "活动"};
    for (int n = 0; n < 6; ++n)
        if (bit(3 + n))
            state.flagArray.push_back(kNames[n]);
    state.stopReply = bit(9);
    state.slidePicture = bit(10);
    state.showMubanBtn = bit(11);
    state.hlink = bit(12);
    state.fmChannel = bit(13);
    state.buyGiftPostChannel = bit(14);
    state.buyMoneyPostChannel = bit(15);
    state.tjPost = bit(16);
    state.tjTop = bit(17);
    state.report = bit(18);
    state.kStatus = static_cast<long>(bits >> 19);

    const auto items = PostMenu::menuItems(userPm, state);
    const auto& keys = items.keys;
    if (keys.size() < 3 || keys.front() != "刷新话题" || keys.back() != "最近访客")
        __builtin_trap();
    for (const auto& key : keys)
        if (PostMenu::menuImage(key).empty())
            __builtin_trap();
    if (state.stopReply && !items.stopReply)
        __builtin_trap();
    const int pm = userPm.pmValue();
    const bool moderation = std::find(keys.begin(), keys.end(), "移动话题") != keys.end();
    if ((pm < 0 || pm > 2) && moderation)
        __builtin_trap();
    return 0;
}

} // namespace fuzz_post_menu_items
