/*
 * Lists a member's dynamics by describing the request to the paging base class, which then
 * supplies the rows. The view registers its cell and starts paging; from there the table methods
 * only read rows() and rowAt(). A tap takes the post id out of the row's pv text and opens that
 * post.
 */
#include "social/personal/PersonageDynamicTableVC.h"

#include "me/public/MyFeedsCell.h"
#include "richtext/core/PVPortalParser.h"
#include "uikit/screens/Rows.h"
#include "web/routes/KRPostJumpTool.h"

#include "core/net/ApiUrl.h"

PersonageDynamicTableVC::PersonageDynamicTableVC(std::string userId)
    : PersonageTableVC(std::move(userId), ui::TableViewStyle::Plain)
{
}

// The address alone is the same for all members, so the user id is added to keep their cached
// pages apart: member 42 gets the address followed by "#uid:42".
std::string PersonageDynamicTableVC::urlCacherStr() const
{
    return ApiUrl::userFeedsUrlStr() + "#uid:" + userId();
}

// Numbers travel as text: a begin of 15 is sent as "15", like the page length.
base::Json PersonageDynamicTableVC::pageParameters(long begin) const
{
    return {{"uid", userId()}, {"begin", std::to_string(begin)}, {"plen", kPageLength}};
}

PersonageDynamicTableVC::Paging PersonageDynamicTableVC::paging()
{
    return {.action = ApiUrl::userFeedsUrlStr(),
        .parameters = [this](long begin) { return pageParameters(begin); },
        .cacheKey = urlCacherStr(),
        .read = [](const base::Json& item) -> std::optional<HNPDynamicCellModel> {
            return HNPDynamicCellModel::modelWithDic(item);
        },
        .options = listCycleOptions()};
}

void PersonageDynamicTableVC::viewDidLoad()
{
    PersonageTableVC::viewDidLoad();
    auto table = tableView();
    // The cell type is registered before paging starts, since a cached page can make the table ask
    // for cells early.
    MyFeedsCell::registerIn(*table);
    startPaging(table);
}

long PersonageDynamicTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

double PersonageDynamicTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return MyFeedsCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> PersonageDynamicTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<MyFeedsCell>(
        tableView, MyFeedsCell::kReuseIdentifier, indexPath, [&] { return MyFeedsCell::make(); });
    // With no item for the index the cell goes back unfilled, because the table still needs a
    // cell.
    if (const HNPDynamicCellModel* item = rowAt(indexPath.row))
        cell->fill(*item);
    return cell;
}

void PersonageDynamicTableVC::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Deselecting comes before the checks, so a row that opens nothing does not stay highlighted.
    tableView.deselectRow(indexPath, true);
    const HNPDynamicCellModel* item = rowAt(indexPath.row);
    if (!item)
        return;
    // A dynamic that names no post opens nothing.
    const auto postId = PVPortalParser::getPostIdFromPVStr(item->pv);
    if (!postId || postId->empty())
        return;
    KRPostJumpTool::intoPage(*postId, indexPath.row, {}, sharedController(), "");
}
