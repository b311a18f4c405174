// Any bytes as the hot posts list's reply (a first page, then a next page) and as its stored copy in
// the reply cache, through the screen itself: its rows, their heights and the post page's write-backs
// by any index.
#include "posts/hot/HotDotPindaoTableVC.h"

#include "FuzzHome.h"
#include "FuzzReplyCache.h"

#include "base/Json.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_hot_posts {

namespace {

volatile double sink;

void checkRows(HotDotPindaoTableVC& list, ui::TableView& table)
{
    const long rows = list.numberOfRowsInSection(table, 0);
    if (rows != static_cast<long>(list.dataList().size()))
        __builtin_trap();
    for (long row = 0; row < rows; ++row) {
        if (list.dataList()[static_cast<size_t>(row)]->imageList.size() > 3)
            __builtin_trap();
        const double height = list.heightForRowAtIndexPath(table, {0, row});
        if (!std::isfinite(height) || height < 0)
            __builtin_trap();
        sink = sink + height;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The stored copy, read the first time the table asks for its rows.
    auto cached = std::make_shared<HotDotPindaoTableVC>();
    fuzz::storeRawReply(cached->urlCacherStr(), bytes);
    ui::TableView table;
    checkRows(*cached, table);

    // The same bytes from the network.
    if (auto reply = base::parseJson(bytes)) {
        cached->loader()->handleReplyForTesting(*reply, true);
        checkRows(*cached, table);
        cached->loader()->handleReplyForTesting(*reply, false);
        checkRows(*cached, table);
    }

    // Write-backs by an index taken from the bytes, inside the rows or not.
    const long index = size > 0 ? static_cast<long>(static_cast<int8_t>(data[0])) : 0;
    ui::ViewController page;
    Post counts;
    counts.readNum = static_cast<int32_t>(size);
    cached->postViewController(page, index, counts);
    cached->postViewControllerDeleteWithIndex(page, index);
    checkRows(*cached, table);
    return 0;
}

} // namespace fuzz_hot_posts
