// Any bytes as the channel search's reply, taken by the more-channels page as a footer's page: the
// results only grow by records of a sound reply, and every row fills and lays out with any word.
#include "discover/public/TRMSearchChannelCell.h"
#include "channels/search/TRMMoreChannelsViewController.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"

#include "base/Json.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_channel_search {

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto page = std::make_shared<TRMMoreChannelsViewController>(
        std::string(bytes.substr(0, std::min<size_t>(size, 4))),
        std::vector<std::shared_ptr<TRMSearchChannelModel>>{
            TRMSearchChannelModel::modelWithDic({{"bbs_kind", "held"}})});
    auto reply = base::parseJson(bytes);
    if (!reply)
        return 0;
    page->handleReplyForTesting(*reply);
    page->handleReplyForTesting(*reply);
    const auto& results = page->channelsArray();
    if (results.empty() || results.front()->bbs_kind != "held")
        __builtin_trap();

    TRMSearchChannelCell cell;
    cell.setFrame({0, 0, 375, 65});
    for (const auto& result : results) {
        if (!result || result->channelCellHeight() != 65)
            __builtin_trap();
        cell.setChannel(result);
        cell.pindaoNameLabel()->setKeyWord(page->searchStr());
        cell.layoutSubviews();
        const auto frame = cell.pindaoNameLabel()->frame();
        if (!std::isfinite(frame.height()) || !std::isfinite(cell.descLabel()->frame().maxY()))
            __builtin_trap();
    }
    return 0;
}

} // namespace fuzz_channel_search
