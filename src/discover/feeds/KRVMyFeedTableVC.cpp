/*
 * Lists the one feed named by anyFeedStr_ in rows of equal height. The kind picks the action, goes
 * out as k in the query, and decides in viewDidLoad whether paging starts. Items pass through the
 * reader in paging() into feeds::Record, whose model fills the cells and names the post to open,
 * and whose raw item gives the paging cursors.
 */
#include "discover/feeds/KRVMyFeedTableVC.h"

#include "discover/feeds/FeedPaging.h"
#include "me/public/MyFeedsCell.h"
#include "models/posts/HNPDynamicCellModel.h"
#include "richtext/core/PVPortalParser.h"
#include "uikit/screens/Rows.h"
#include "web/routes/KRPostJumpTool.h"

#include "base/JsonValue.h"
#include "kits/RefreshControl.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"

KRVMyFeedTableVC::Paging KRVMyFeedTableVC::paging()
{
    PageLoader::Options options;
    options.showsNoMoreData = true;
    options.backFooter = true;
    options.showsPlaceholder = false;
    options.failureCaptionState = kits::RefreshState::WillRefresh;
    // For "friend" the action is myFeedsUrlStr(1) and the same word goes out as k. The lambda
    // reads the held records when it is called, so the cursors follow the list as it grows.
    return {.action = feeds::actionOfKind(anyFeedStr_),
        .parameters = [this](long begin) { return feeds::pageParameters(anyFeedStr_, begin, dataList()); },
        .cacheKey = "",
        .read = [](const base::Json& item) -> std::optional<feeds::Record> {
            return feeds::Record{item, HNPDynamicCellModel::modelWithDic(item)};
        },
        .options = std::move(options)};
}

void KRVMyFeedTableVC::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    auto table = tableView();
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    MyFeedsCell::registerIn(*table);
    // A kind without a feed asks nothing.
    if (!feeds::actionOfKind(anyFeedStr_).empty())
        startPaging(table);
}

long KRVMyFeedTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

double KRVMyFeedTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // The height does not depend on the record, so the path needs no check here.
    return MyFeedsCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> KRVMyFeedTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<MyFeedsCell>(
        tableView, MyFeedsCell::kReuseIdentifier, indexPath, [&] { return MyFeedsCell::make(); });
    // A row without a record skips the filling, but the cell is still returned because the table
    // needs one.
    if (const feeds::Record* row = rowAt(indexPath.row))
        cell->fill(row->model);
    return cell;
}

void KRVMyFeedTableVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const feeds::Record* row = rowAt(indexPath.row);
    if (!row)
        return;
    // A record that names no post opens nothing.
    const auto postId = PVPortalParser::getPostIdFromPVStr(row->model.pv);
    if (postId && !postId->empty())
        KRPostJumpTool::intoPostPage(*postId, indexPath.row, {}, sharedController());
    tableView.reloadData();
}
