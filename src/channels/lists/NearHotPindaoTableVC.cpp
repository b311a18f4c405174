/*
 * Gives the shared channel list its own row: a cell whose description is the channel's distance
 * and address. ChannelFollowList asks for the pages and keeps the channels; cellForRowAtIndexPath
 * starts from the common content of rowOf, puts distanceText over the description and connects the
 * follow button.
 */
#include "channels/lists/NearHotPindaoTableVC.h"

#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "uikit/screens/Rows.h"

#include "base/Utf16.h"

NearHotPindaoTableVC::NearHotPindaoTableVC()
    : ChannelFollowList(ApiUrl::nearPindaoUrlStr())
{
}

gfx::AttributedString NearHotPindaoTableVC::distanceText(const Pindao& channel)
{
    const std::string distance = BrintUtil::getFriendlyDistance(base::Json(channel.distance));
    gfx::AttributedString text(distance + "  " + channel.addr);
    // The range counts UTF-16 units while size() would count bytes, so a distance with non-ASCII
    // characters would carry the colour into the address. For "200m" the range is {0, 4}.
    text.addForegroundColor(ui::Color::rgb(50, 55, 62), {0, base::utf16Length(distance)});
    return text;
}

void NearHotPindaoTableVC::registerRows(ui::TableView& table)
{
    table.registerCell(
        kReuseIdentifier, [](const std::string& id) { return NearHotPindaoTableCell::make(id); });
}

double NearHotPindaoTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> NearHotPindaoTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<NearHotPindaoTableCell>(tableView, kReuseIdentifier, indexPath);
    if (!cell)
        return ChannelFollowList::cellForRowAtIndexPath(tableView, indexPath);
    if (auto channel = channelAt(indexPath.row)) {
        FocusChannelRow row = rowOf(*channel);
        row.styledDesc = distanceText(*channel);
        cell->configure(row);
        wireFollowButton(*cell, indexPath.row);
    }
    return cell;
}
