// Any bytes as the recent picture posts' reply (a first page, then a next page) and as its stored copy
// in the reply cache, through the screen itself: its rows (each with a picture), the offset of the next
// page, and each row laid out in its cell.
#include "channels/lists/HotPhotoPindaoTableVC.h"
#include "discover/public/HotPhotoPindaoTableCell.h"

#include "FuzzHome.h"
#include "FuzzReplyCache.h"

#include "base/Json.h"
#include "ui/TableView.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_picture_posts {

namespace {

bool finite(const gfx::Rect& frame)
{
    return std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width())
        && std::isfinite(frame.height());
}

void checkRows(HotPhotoPindaoTableVC& list, ui::TableView& table)
{
    const long rows = list.numberOfRowsInSection(table, 0);
    if (rows != static_cast<long>(list.dataList().size()))
        __builtin_trap();
    if (list.beginCount() < 0 || list.beginCount() % HotPhotoPindaoTableVC::kPageLength != 0)
        __builtin_trap();
    HotPhotoPindaoTableCell cell;
    cell.setFrame({0, 0, 375, HotPhotoPindaoTableCell::kHeight});
    for (const auto& post : list.dataList()) {
        if (post->imageList.empty() || post->imageList.size() > 3)
            __builtin_trap();
        cell.setDataSource(post);
        cell.layoutSubviews();
        if (cell.postImages().empty() || cell.postImages().size() > 2)
            __builtin_trap();
        for (const auto& view : cell.postImages())
            if (!finite(view->frame()))
                __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The stored copy, read the first time the table asks for its rows.
    auto list = std::make_shared<HotPhotoPindaoTableVC>();
    fuzz::storeRawReply(HotPhotoPindaoTableVC::urlCacherStr(), bytes);
    ui::TableView table;
    checkRows(*list, table);

    // The same bytes from the network.
    if (auto reply = base::parseJson(bytes)) {
        list->loader()->handleReplyForTesting(*reply, true);
        checkRows(*list, table);
        list->loader()->handleReplyForTesting(*reply, false);
        checkRows(*list, table);
    }
    return 0;
}

} // namespace fuzz_picture_posts
