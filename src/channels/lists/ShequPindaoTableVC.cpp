/*
 * Gives the inherited follow list its own request URL, row type and row height. Registration and
 * dequeuing share one reuse identifier, while the channels and the follow button's wiring come
 * from the base class.
 */
#include "channels/lists/ShequPindaoTableVC.h"

#include "core/net/ApiUrl.h"
#include "uikit/screens/Rows.h"

ShequPindaoTableVC::ShequPindaoTableVC()
    : ChannelFollowList(ApiUrl::nowPindaoUrlStr())
{
}

void ShequPindaoTableVC::registerRows(ui::TableView& table)
{
    table.registerCell(
        kReuseIdentifier, [](const std::string& id) { return ShequPindaoTableCell::make(id); });
}

double ShequPindaoTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return ShequPindaoTableCell::cellHeight();
}

std::shared_ptr<ui::TableViewCell> ShequPindaoTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<ShequPindaoTableCell>(tableView, kReuseIdentifier, indexPath);
    // With no cell of this type, the base class supplies the row instead.
    if (!cell)
        return ChannelFollowList::cellForRowAtIndexPath(tableView, indexPath);
    // An index without a channel returns the cell unconfigured.
    if (auto channel = channelAt(indexPath.row)) {
        cell->configure(rowOf(*channel));
        wireFollowButton(*cell, indexPath.row);
    }
    return cell;
}
