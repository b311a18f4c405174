// A channel search reply of any JSON, as the first page of a search and as a next page: a next page
// never drops rows, and every row fills, lays out and takes two taps of its follow button.
#include "channels/search/SearchTableViewController.h"
#include "social/public/SearchCell.h"

#include "FuzzEntry.h"
#include "FuzzQuiet.h"

#include "base/Json.h"
#include "kits/ImageCache.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_channel_search_list {

VELMORA_FUZZ_ENTRY
{
    fuzz::quietLogs();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;

    auto screen = std::make_shared<SearchTableViewController>();
    auto table = screen->tableView();
    for (bool firstPage : {true, false}) {
        const size_t before = screen->dataList().size();
        screen->handleReplyForTesting(*json, firstPage);
        if (!firstPage && screen->dataList().size() < before)
            __builtin_trap();
    }
    for (size_t row = 0; row < screen->dataList().size(); ++row) {
        auto cell = screen->cellForRowAtIndexPath(*table, {0, static_cast<long>(row)});
        if (!cell)
            __builtin_trap();
        cell->setFrame({0, 0, 375, 70});
        cell->layoutIfNeeded();
        auto searchRow = std::dynamic_pointer_cast<SearchCell>(cell);
        if (!searchRow || searchRow->concernBtn()->tag() != static_cast<int>(row))
            __builtin_trap();
        screen->concernClick(*searchRow->concernBtn());
        screen->concernClick(*searchRow->concernBtn());
    }
    kits::ImageCache::shared().cancelAll();
    return 0;
}

} // namespace fuzz_channel_search_list
