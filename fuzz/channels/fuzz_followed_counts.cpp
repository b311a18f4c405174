// Any bytes as what the older channels tab receives: the counts reply merged into the followed rows
// (through the merge and through the screen), and the recommendations reply, cached and drawn from.
// Every row then has a cell, the merge never adds a row, and at most two recommendations show.
#include "channels/tabs/PlateCell.h"
#include "channels/tabs/PlateTableViewController.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "ui/Button.h"
#include "ui/TableView.h"

#include "FuzzEntry.h"
#include "FuzzHome.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_followed_counts {

// Inside the target alone: the target that joins this one links beside it.
namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void checkMerge(const base::Json& items, const base::Json& counts)
{
    std::vector<PlateRow> rows = PlateTableViewController::rowsOfItems(items);
    PlateTableViewController::mergeCounts(rows, counts);
    check(rows.size() <= (items.is_array() ? items.size() : 0));
    for (const PlateRow& row : rows) {
        check(row.item && row.item->is_object());
        check(base::stringValue(*row.item, "kind") == "drunmel_pd");
    }
}

void checkRows(PlateTableViewController& screen)
{
    auto table = screen.tableView();
    check(screen.numberOfSectionsInTableView(*table) == 2);
    check(screen.displayPindaos().size() <= 2);
    for (long section = 0; section < 2; ++section) {
        const long rows = screen.numberOfRowsInSection(*table, section);
        for (long row = 0; row < rows; ++row)
            check(screen.cellForRowAtIndexPath(*table, ui::IndexPath::forRow(row, section)) != nullptr);
    }
}

} // namespace

VELMORA_FUZZ_ENTRY
{
    fuzz::privateHome();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const int tag = size > 0 ? static_cast<int8_t>(data[0]) : 0;
    const std::optional<base::Json> reply = base::parseJson(bytes);
    if (!reply)
        return 0;
    const base::Json* list = base::find(*reply, "list");
    checkMerge(*reply, list ? *list : *reply);
    checkMerge(list ? *list : *reply, *reply);

    auto screen = std::make_shared<PlateTableViewController>();
    screen->seedRandom(static_cast<std::uint32_t>(size));
    screen->view();
    screen->handleCountsReply(ActionRequest::read<channelactions::FetchFollowedCounts>(*reply));
    checkRows(*screen);
    screen->handleRecommendReply(ActionRequest::read<channelactions::FetchRecommendedChannels>(*reply));
    checkRows(*screen);
    ui::Button follow;
    follow.setTag(tag);
    screen->focus(follow);
    checkRows(*screen);
    return 0;
}

} // namespace fuzz_followed_counts
