/*
 * Shows the member's own feed as a table fed by the paging base class. viewDidLoad prepares the
 * table and starts paging, and paging() supplies the action, the query and the reader. Each item
 * read becomes a feeds::Record that keeps the raw item beside its row model: the model serves the
 * height, the cell and the tap, while the raw item gives the feed_id cursors for later requests.
 */
#include "discover/feeds/HNPDynamicViewController.h"

#include "discover/feeds/FeedPaging.h"
#include "discover/feeds/HNPDynamicCell.h"
#include "richtext/core/PVPortalParser.h"
#include "uikit/screens/Rows.h"
#include "web/routes/KRPostJumpTool.h"

#include "core/net/ApiUrl.h"

#include "base/JsonValue.h"

HNPDynamicViewController::Paging HNPDynamicViewController::paging()
{
    PageLoader::Options options;
    options.showsNoMoreData = true;
    options.failureEndsList = true;
    options.backFooter = true;
    options.showsPlaceholder = false;
    // The query is built when a page is asked for, so its cursors come from the records held at
    // that moment.
    return {.action = ApiUrl::myFeedsUrlStr(3),
        .parameters = [this](long begin) { return feeds::pageParameters("me", begin, dataList()); },
        .cacheKey = "",
        .read = [](const base::Json& item) -> std::optional<feeds::Record> {
            return feeds::Record{item, HNPDynamicCellModel::modelWithDic(item)};
        },
        .options = std::move(options)};
}

void HNPDynamicViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    // The cell type is registered before paging starts, because rows are dequeued as soon as
    // records arrive.
    table->registerCell(HNPDynamicCell::kReuseIdentifier,
        [](const std::string& id) { return std::make_shared<HNPDynamicCell>(id); });
    startPaging(table);
}

long HNPDynamicViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

double HNPDynamicViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto* item = ::rowAt(mutableRows(), indexPath);
    if (!item)
        return 0;
    return item->model.cellHeight();
}

std::shared_ptr<ui::TableViewCell> HNPDynamicViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const feeds::Record* row = rowAt(indexPath.row);
    auto cell = dequeue<HNPDynamicCell>(tableView, HNPDynamicCell::kReuseIdentifier, indexPath);
    // Without a record, or a cell of this type, the base class supplies the cell.
    if (!cell || !row)
        return ui::TableViewController::cellForRowAtIndexPath(tableView, indexPath);
    cell->setDynamicModel(row->model);
    return cell;
}

void HNPDynamicViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const feeds::Record* row = rowAt(indexPath.row);
    if (!row)
        return;
    // A record that names no post opens nothing.
    const auto postId = PVPortalParser::getPostIdFromPVStr(row->model.pv);
    if (postId && !postId->empty())
        KRPostJumpTool::intoPostPage(*postId, indexPath.row, {}, sharedController());
    // Reached whether or not a post was opened; only a row without a record skips it.
    tableView.reloadData();
}
