/*
 * Pages through the members who praised one post and shows each as a visitor row that opens the
 * member's personal page. paging() tells PagedRows what to request and how to read a record,
 * viewDidLoad starts it once the table is ready, and the table callbacks read the parsed rows back
 * through rows() and rowAt(). The post id given at construction goes into each page's request.
 */
#include "postpage/sharing/PraisePersonTableVC.h"

#include "social/public/RecentlyVisitTableCell.h"
#include "uikit/controls/TableSeparator.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"

// Absent texts become empty strings, so a record without a name or title still makes a row.
PraisePerson PraisePerson::fromJson(const base::Json& item)
{
    PraisePerson person;
    person.uid = base::longLongValue(item, "uid");
    person.name = base::stringOr(item, "name", "");
    person.title = base::stringOr(item, "title", "");
    person.praiseTime = base::longLongValue(item, "praise_time");
    person.imgId = base::longLongValue(item, "img_id");
    return person;
}

PraisePersonTableVC::PraisePersonTableVC(std::string postId)
    : postId_(std::move(postId))
{
}

PraisePersonTableVC::Paging PraisePersonTableVC::paging()
{
    // The parameters callback reads postId_ through a plain `this`, so it must not run after the
    // screen is gone.
    return {.action = ApiUrl::praiseUserListUrlStr(),
        .parameters =
            [this](long begin) {
                // Numbers go out as text: begin 30 is sent as index "30".
                return base::Json{{"support_id", postId_}, {"praise_kind", "1"},
                    {"index", std::to_string(begin)}, {"size", std::to_string(PageLoader::kPageLength)}};
            },
        .cacheKey = "",
        .read
        = [](const base::Json& item) -> std::optional<PraisePerson> { return PraisePerson::fromJson(item); },
        // Fewer praisers than asked for are the last of them.
        .options = {.showsNoMoreData = true, .shortPage = PageLoaderOptions::ShortPage::EndsList}};
}

void PraisePersonTableVC::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    // A title set before the view loaded is kept.
    if (title().empty())
        setTitle(QLLocalizable::localizedString("赞过的人"));
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    auto table = tableView();
    table->separatorInset = {0, 70, 0, 0};
    separator::bottomSeparatorHidden(*table);
    // Registered before paging starts, because the rows that arrive are drawn with this cell.
    RecentlyVisitTableCell::registerIn(*table);
    startPaging(table);
}

long PraisePersonTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(rows().size());
}

double PraisePersonTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> PraisePersonTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<RecentlyVisitTableCell>(tableView, RecentlyVisitTableCell::kReuseIdentifier,
        indexPath, [&] { return RecentlyVisitTableCell::make(); });
    // The table needs a cell in any case, so a row with no record gets the cell unconfigured.
    const PraisePerson* row = rowAt(indexPath.row);
    if (!row)
        return cell;
    const PraisePerson& person = *row;
    cell->configure({.name = person.name,
        .title = person.title,
        .time = person.praiseTime,
        .txId = person.imgId,
        .showsGrade = false});
    return cell;
}

void PraisePersonTableVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const PraisePerson* row = rowAt(indexPath.row);
    if (!row)
        return;
    const PraisePerson& person = *row;
    auto navigation = navigationController();
    // The route takes the member's id as text; without a page or a navigation controller the tap
    // does nothing.
    auto page = ScreenRouter::shared().make(routes::kPersonalPage, {{"user_id", std::to_string(person.uid)}});
    if (!navigation || !page)
        return;
    // Title and bottom bar are settled before the push, so the page arrives with both in place.
    page->setTitle(person.name);
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
}
