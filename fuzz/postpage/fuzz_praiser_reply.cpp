// A praiser list's reply of any JSON, as a first page and as a next page, into its rows and their
// visitor rows: nothing but objects of "list" becomes a row, and every row fills and lays out.
#include "postpage/sharing/PraisePersonTableVC.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "kits/ImageCache.h"
#include "ui/TableView.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fuzz_praiser_reply {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    auto json = base::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json)
        return 0;

    auto list = std::make_shared<PraisePersonTableVC>(std::string());
    auto table = list->tableView();
    for (bool firstPage : {true, false}) {
        const size_t before = list->dataList().size();
        list->handleReplyForTesting(*json, firstPage);
        const size_t after = list->dataList().size();
        if (!firstPage && after < before)
            __builtin_trap();
    }
    for (size_t row = 0; row < list->dataList().size(); ++row) {
        auto cell = list->cellForRowAtIndexPath(*table, {0, static_cast<long>(row)});
        if (!cell)
            __builtin_trap();
        cell->setFrame({0, 0, 375, PraisePersonTableVC::kRowHeight});
        cell->layoutIfNeeded();
    }
    kits::ImageCache::shared().cancelAll();
    return 0;
}

} // namespace fuzz_praiser_reply
