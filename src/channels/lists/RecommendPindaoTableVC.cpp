/*
 * Shows recommended channels in a paged table. viewDidLoad registers the row class and calls
 * startPaging, which works from the description paging() returns: action, parameters, cache key,
 * item reader and footer options. The table callbacks only read what PagedRows holds, and a tap
 * goes through intoUserPage to the channel's page.
 */
#include "channels/lists/RecommendPindaoTableVC.h"

#include "channeladmin/public/RecommendPindaoTableCell.h"

#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/Rows.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"

namespace {

std::string recommendAppKind()
{
    return base::Bundle::main().infoString("app_kind");
}

} // namespace

RecommendPindaoTableVC::RecommendPindaoTableVC(ui::TableViewStyle style)
    : KRTableViewController(style)
{
}

std::string RecommendPindaoTableVC::urlCacherStr()
{
    // The position is sent with the request but is not part of the key, so the stored page is
    // still found after the member has moved.
    return ApiUrl::getNewReconmmendPindaoUrlStr() + "#app_kind:" + recommendAppKind()
        + "#uid:" + BrintUtil::getUdidStr();
}

base::Json RecommendPindaoTableVC::parameters(long begin)
{
    // The position is read on each call, so a later page uses the place known at that moment,
    // which may differ from the first page's.
    const LastPosition& setting = LastPosition::shared();
    return {{"app_kind", recommendAppKind()}, {"uid", BrintUtil::getUdidStr()},
        {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()},
        {"begin", std::to_string(begin)}, {"plen", std::to_string(kPageLength)}};
}

RecommendPindaoTableVC::Paging RecommendPindaoTableVC::paging()
{
    // No nextBegin or pageTaken is given here, so keeping the offset is left to PagedRows. Each
    // offset reaches parameters as a number and is sent as text.
    return {.action = ApiUrl::getNewReconmmendPindaoUrlStr(),
        .parameters = &RecommendPindaoTableVC::parameters,
        .cacheKey = urlCacherStr(),
        .read = [](const base::Json& item) -> std::optional<std::shared_ptr<Pindao>> {
            return Pindao::getPindaoByJson(item);
        },
        // Failures show only in the footer's caption: an empty list is not a lost network. The list has
        // no end: a pull asks again, and the caption says when the last page was all there was.
        .options = {.showsPlaceholder = false, .shortPage = PageLoader::Options::ShortPage::SaysEnd}};
}

void RecommendPindaoTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    setTitle(QLLocalizable::localizedString("推荐的") + KRAppSetting::standardSetting()->pindaoName);
    auto table = tableView();
    // The row class is registered before startPaging, because rows from the cache can be asked for
    // before any reply arrives.
    table->registerClass<RecommendPindaoTableCell>(RecommendPindaoTableCell::kReuseIdentifier);
    startPaging(table);
}

long RecommendPindaoTableVC::numberOfRowsInSection(ui::TableView&, long)
{
    // The stored first page shows until the network answers.
    return static_cast<long>(rows().size());
}

double RecommendPindaoTableVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> RecommendPindaoTableVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // A null result means no configured cell could be made for this index path, and the base class
    // supplies the row instead.
    if (auto cell = configuredRow<RecommendPindaoTableCell>(
            tableView, RecommendPindaoTableCell::kReuseIdentifier, indexPath, rows()))
        return cell;
    return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
}

void RecommendPindaoTableVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    intoUserPage(indexPath.row);
}

void RecommendPindaoTableVC::intoUserPage(long row)
{
    // rowAt returns a pointer to the stored shared_ptr, hence the double dereference. A row
    // outside the list gives null and opens nothing.
    if (const auto* pd = rowAt(row))
        HNPCircleJumpTool::jumpWithId((*pd)->pindaoId, navigationController());
}
