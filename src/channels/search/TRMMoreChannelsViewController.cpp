/*
 * Fills in the channel-specific parts of a shared results screen. The constructor gives the base
 * its endpoint, list key and texts, then the searched text and the channels found so far. loadView
 * passes this controller to the base, which calls back through the overrides for cells, heights
 * and taps, each reading the same results() by row.
 */
#include "channels/search/TRMMoreChannelsViewController.h"

#include "discover/public/TRMSearchChannelCell.h"
#include "uikit/screens/Rows.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "web/routes/HNPCircleJumpTool.h"

TRMMoreChannelsViewController::TRMMoreChannelsViewController(
    std::string searchStr, std::vector<std::shared_ptr<TRMSearchChannelModel>> channels)
    : TRMMoreSearchResultsOf({.placeholder = textKey(" 🔍请输入频道名称"),
        .iconIdentifier = "search-channels",
        .action = ApiUrl::searchAllChannelsStr(),
        .listKey = "kind_list",
        .sectionTitle = textKey("频道")})
{
    hidesBottomBarWhenPushed = true;
    setSearchStr(std::move(searchStr));
    setResults(std::move(channels));
}

void TRMMoreChannelsViewController::loadView()
{
    loadResults(*this);
}

void TRMMoreChannelsViewController::registerResultCell(ui::TableView& tableView)
{
    tableView.registerClass<TRMSearchChannelCell>(TRMSearchChannelCell::kReuseIdentifier);
}

// The row must be below results().size(); nothing here checks it.
double TRMMoreChannelsViewController::resultHeight(size_t row)
{
    return results()[row]->channelCellHeight();
}

std::shared_ptr<ui::TableViewCell> TRMMoreChannelsViewController::resultCell(
    ui::TableView& tableView, const ui::IndexPath& indexPath, const std::string& word)
{
    auto cell = dequeue<TRMSearchChannelCell>(tableView, TRMSearchChannelCell::kReuseIdentifier, indexPath);
    // Without a cell of the expected type there is nothing to configure, so null goes back to the
    // caller.
    if (!cell)
        return nullptr;
    cell->configure({results()[static_cast<size_t>(indexPath.row)], word});
    return cell;
}

void TRMMoreChannelsViewController::openResult(const ui::IndexPath& indexPath)
{
    // The jump needs only the channel's kind_id and the navigation controller this screen is in.
    HNPCircleJumpTool::jumpWithId(
        results()[static_cast<size_t>(indexPath.row)]->kind_id, navigationController());
}
