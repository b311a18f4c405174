// Any bytes as the recommended channels' reply (a first page, then a next page) and as its stored copy
// in the reply cache, through the screen itself: its rows, and each row filled and laid out in its cell
// with the post count placed after a fans text of at most 100 points.
#include "channeladmin/public/RecommendPindaoTableCell.h"
#include "channels/lists/RecommendPindaoTableVC.h"

#include "FuzzEntry.h"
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

namespace fuzz_recommended_channels {

// Inside the target alone: the target that joins this one links beside it.
namespace {

bool finite(const gfx::Rect& frame)
{
    return std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width())
        && std::isfinite(frame.height());
}

void checkRows(RecommendPindaoTableVC& list, ui::TableView& table)
{
    const long rows = list.numberOfRowsInSection(table, 0);
    if (rows != static_cast<long>(list.dataList().size()))
        __builtin_trap();
    for (long row = 0; row < rows; ++row) {
        auto cell = std::dynamic_pointer_cast<RecommendPindaoTableCell>(
            list.cellForRowAtIndexPath(table, {0, row}));
        if (!cell)
            __builtin_trap();
        const gfx::Rect fans = cell->fansNum()->frame();
        if (!finite(fans) || fans.width() > RecommendPindaoTableCell::kWidestFansText
            || cell->topicIco()->frame().x() != fans.maxX() + 10 || !finite(cell->topicNum()->frame()))
            __builtin_trap();
    }
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::privateHome();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The stored copy, read the first time the table asks for its rows.
    auto list = std::make_shared<RecommendPindaoTableVC>();
    fuzz::storeRawReply(RecommendPindaoTableVC::urlCacherStr(), bytes);
    auto table = std::make_shared<ui::TableView>();
    table->registerClass<RecommendPindaoTableCell>(RecommendPindaoTableCell::kReuseIdentifier);
    checkRows(*list, *table);

    // The same bytes from the network.
    if (auto reply = base::parseJson(bytes)) {
        list->handleReplyForTesting(*reply, true);
        checkRows(*list, *table);
        list->handleReplyForTesting(*reply, false);
        checkRows(*list, *table);
    }
    return 0;
}

} // namespace fuzz_recommended_channels
