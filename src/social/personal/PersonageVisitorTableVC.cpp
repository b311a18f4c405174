/*
 * Lists a member's visitors in a paged table and opens a visitor's own page on a tap. Each reply
 * item becomes a plain value through fromJson, the paging base keeps these values as rows, and the
 * cells and the tap read them by row number. The rows have one fixed height, so no row data is
 * needed to lay out the table.
 */
#include "social/personal/PersonageVisitorTableVC.h"

#include "social/public/RecentlyVisitTableCell.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"

PersonageVisitor PersonageVisitor::fromJson(const base::Json& item)
{
    PersonageVisitor visitor;
    // A missing key and a JSON null both give an empty string, so an item without a title still
    // makes a usable row.
    auto text = [&item](const char* key) {
        const base::Json* value = base::find(item, key);
        return value && !value->is_null() ? base::stringValue(*value) : std::string();
    };
    // Read as a number but kept as text, the form in which the tap passes it to the router.
    visitor.uid = std::to_string(base::longLongValue(item, "uid"));
    visitor.name = text("name");
    visitor.title = text("title");
    visitor.saveTime = base::longLongValue(item, "save_time");
    visitor.txId = base::longLongValue(item, "tx_id");
    visitor.userLevel = base::intValue(item, "user_level");
    return visitor;
}

PersonageVisitorTableVC::PersonageVisitorTableVC(std::string userId)
    : PersonageTableVC(std::move(userId), ui::TableViewStyle::Plain)
{
}

// The visited member's id separates the cached pages. The position is left out, so a stored page
// is still found after the device has moved.
std::string PersonageVisitorTableVC::urlCacherStr() const
{
    return ApiUrl::userInfoVisitorUrlStr() + "#to_uid:" + userId();
}

// The position is read at every call, so a later page carries the coordinates known at that
// moment, not those of the first page.
base::Json PersonageVisitorTableVC::pageParameters(long begin) const
{
    const LastPosition& setting = LastPosition::shared();
    return {{"to_uid", userId()}, {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()},
        {"begin", std::to_string(begin)}, {"plen", kPageLength}};
}

PersonageVisitorTableVC::Paging PersonageVisitorTableVC::paging()
{
    return {.action = ApiUrl::userInfoVisitorUrlStr(),
        .parameters = [this](long begin) { return pageParameters(begin); },
        .cacheKey = urlCacherStr(),
        .read = [](const base::Json& item) -> std::optional<PersonageVisitor> {
            // Always yields a visitor: an item with missing fields becomes a row with blanks and
            // is not dropped.
            return PersonageVisitor::fromJson(item);
        },
        .options = listCycleOptions()};
}

void PersonageVisitorTableVC::viewDidLoad()
{
    PersonageTableVC::viewDidLoad();
    auto table = tableView();
    // Must come before startPaging, which can lead to rows that need this cell.
    RecentlyVisitTableCell::registerIn(*table);
    startPaging(table);
    table->separatorColor = ui::Color::rgb(230, 230, 230);
}

long PersonageVisitorTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

double PersonageVisitorTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return RecentlyVisitTableCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> PersonageVisitorTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<RecentlyVisitTableCell>(tableView, RecentlyVisitTableCell::kReuseIdentifier,
        indexPath, [&] { return RecentlyVisitTableCell::make(); });
    const PersonageVisitor* visitor = rowAt(indexPath.row);
    if (!visitor)
        return cell;
    // The values go by position. The last two are both read as long integers, so swapping them
    // would go unnoticed by the compiler.
    cell->configure({visitor->name, visitor->title, visitor->userLevel, visitor->saveTime, visitor->txId});
    return cell;
}

void PersonageVisitorTableVC::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRow(indexPath, true);
    const PersonageVisitor* visitor = rowAt(indexPath.row);
    if (!visitor)
        return;
    auto opened
        = ScreenRouter::shared().open(routes::kPersonalPage, {{"user_id", visitor->uid}}, sharedController());
    // The router may give back no screen, and then there is nothing to title.
    if (opened.screen) {
        opened.screen->setTitle(visitor->name);
        opened.screen->hidesBottomBarWhenPushed = true;
    }
}
