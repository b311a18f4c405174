/*
 * Runs the place list from loading to the choice. Loading the view attaches the pager and then
 * asks for the position; the address answer stores the location and starts the first page, whose
 * query reads district and coordinates from the shared LastPosition. Each reply is read by
 * placerequests before the pager gets it, and the HUD then closes or shows the failure. A tap
 * stores the choice, tells the delegate and pops the screen. The table has one row more than the
 * list, so row n shows the place at index n - 1.
 */
#include "composer/tools/SelectLocationTVC.h"

#include "composer/tools/PlaceCell.h"
#include "composer/tools/PlaceRequests.h"

#include "uikit/screens/FirstScreen.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "core/location/KRLocation.h"
#include "core/location/LastPosition.h"
#include "core/location/XNLocationManager.h"
#include "core/util/QLLocalizable.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"
#include "uikit/screens/Rows.h"

#include <string>

namespace {

constexpr double kLocationRowHeight = 50;
constexpr double kLocationTextSeconds = 5;

// Built anew for each page, so it takes the position as stored at that moment. Without a known
// location the district is sent as an empty text.
base::Json placeQuery(long pageNum)
{
    const LastPosition& settings = LastPosition::shared();
    const std::string district = settings.loca ? settings.loca->district : std::string();
    return {{"ak", base::Bundle::main().infoString("baiduMap_key")}, {"output", "json"}, {"query", district},
        {"r", "500"}, {"page_size", std::to_string(SelectLocationTVC::kPageSize)},
        {"page_num", std::to_string(pageNum)}, {"scope", "2"},
        {"location", settings.latitudeStr() + "," + settings.longitudeStr()},
        {"filter", "sort_name:distance"}};
}

} // namespace

SelectLocationTVC::SelectLocationTVC(Params params)
    : KRTableViewController(ui::TableViewStyle::Plain)
    , selectedLocation_(std::move(params.selected))
    , delegate_(std::move(params.delegate))
{
}

void SelectLocationTVC::pushOn(ui::ViewController& host, std::weak_ptr<SelectLocationDelegate> delegate,
    const std::optional<std::string>& selected)
{
    // A host outside a navigation controller has nothing to push on, so no picker is made.
    auto navigation = host.navigationController();
    if (!navigation)
        return;
    auto picker = std::make_shared<SelectLocationTVC>(Params{selected, std::move(delegate)});
    navigation->pushViewController(picker, true);
}

void SelectLocationTVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    FirstScreen::setBackItem(*this, [](ui::ViewController& screen) {
        if (auto* picker = dynamic_cast<SelectLocationTVC*>(&screen))
            picker->back();
    });
    setTitle(QLLocalizable::localizedString("选择位置"));

    auto table = tableView();
    table->registerCell(kCellIdentifier,
        [](const std::string& identifier) { return std::make_shared<PlaceCell>(identifier); });
    hud_ = kits::ProgressHUD::showHUDAddedTo(view(), true);
    hud_->setLabelText(QLLocalizable::localizedString("加载中..."));

    pager().attach(table);
    // No separators under the last row.
    table->setTableFooterView(std::make_shared<ui::View>());
    // Comes last, because the answer asks the pager for a page and the pager must be attached to
    // the table by then.
    locate();
}

void SelectLocationTVC::viewDidDisappear(bool animated)
{
    KRTableViewController::viewDidDisappear(animated);
    // The row count is read from the list, so list and table are emptied together; a table that
    // was not reloaded would go on showing rows whose records are gone.
    mutableRows().clear();
    if (isViewLoaded())
        tableView()->reloadData();
}

void SelectLocationTVC::locate()
{
    locManager_ = &XNLocationManager::sharedXNLocationManager();
    // The manager is shared and keeps its blocks: they must not outlive the screen.
    locManager_->getLocationCoordinate(requestScope().guard([](const kits::Coordinate& coordinate) {
        LastPosition& settings = LastPosition::shared();
        settings.latitude = coordinate.latitude;
        settings.longitude = coordinate.longitude;
    }),
        XNLocationManager::DetailAddressBlock(requestScope().guard([this](const KRLocation& location) {
            LastPosition::shared().loca = location;
            // The search waits for the address, since placeQuery needs the district stored just
            // above.
            requestData();
        })));
}

SelectLocationTVC::Paging SelectLocationTVC::paging()
{
    // The map service numbers its pages from 1; a failed page is asked for again. The footer keeps the
    // kit's captions, and a failure is told on the HUD.
    return {.action = kSearchPath,
        .parameters = [](long pageNum) { return placeQuery(pageNum); },
        .cacheKey = "",
        .read = [](const base::Json& item) -> std::optional<base::Json> { return item; },
        .options = {.showsPlaceholder = false,
            .usesHeader = false,
            .backFooter = true,
            .failureCaptionState = std::nullopt,
            .captionsFooter = false,
            .pullWaitsForPage = true,
            .pageNumbers = true,
            .sends =
                [](base::Json parameters, PageLoader::Options::Answer answer) {
                    // Sent through placerequests, so the pager's answer is an array of places or a
                    // failure text and not the raw reply of the service.
                    return placerequests::search(kSearchPath, parameters, std::move(answer));
                },
            .onReply =
                [this](const base::Json& reply, bool succeeded) {
                    // A failure reuses the HUD for its text, so only a success hides it here.
                    // There is no HUD yet when a reply comes in before the view is loaded.
                    if (!succeeded)
                        showText(base::stringValue(reply, "failure"));
                    else if (hud_)
                        hud_->hide(true);
                }}};
}

void SelectLocationTVC::requestData()
{
    // Two requests for one page would list it twice: a page on its way is waited for.
    pager().loadMore();
}

void SelectLocationTVC::takeReplyForTesting(const net::HttpResponse& response)
{
    // Read by pageOf just like a live reply, then handed to the pager without a request having
    // been sent.
    pager().handleReplyForTesting(PageLoader::replyOfPage(placerequests::pageOf(response)), false);
}

void SelectLocationTVC::showText(const std::string& text)
{
    // A HUD needs the view to sit on, and asking for it here could load the screen just to show a
    // text.
    if (!isViewLoaded())
        return;
    // The loading HUD may be gone by now; a text still needs one on screen.
    if (!hud_ || !hud_->superview())
        hud_ = kits::ProgressHUD::showHUDAddedTo(view(), true);
    else
        hud_->show(true);
    hud_->setMode(kits::ProgressHUD::Mode::Text);
    hud_->setLabelText(text);
    hud_->setMargin(10);
    // Once hidden, the HUD leaves the view; the superview test above then makes a fresh one for
    // the next text.
    hud_->removeFromSuperViewOnHide = true;
    hud_->hide(true, kLocationTextSeconds);
}

void SelectLocationTVC::back()
{
    FirstScreen::leave(*this);
}

long SelectLocationTVC::numberOfRowsInSection(ui::TableView&, long)
{
    // The extra row is the no-place row: 20 places give 21 rows, and an empty list still gives
    // one.
    return static_cast<long>(dataList().size()) + 1;
}

double SelectLocationTVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kLocationRowHeight;
}

double SelectLocationTVC::heightForHeaderInSection(ui::TableView&, long)
{
    return 1;
}

std::shared_ptr<ui::TableViewCell> SelectLocationTVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<PlaceCell>(
        tableView, kCellIdentifier, indexPath, [&] { return std::make_shared<PlaceCell>(kCellIdentifier); });
    // The first row is no place; the places follow it.
    const base::Json* place = ::rowAt(dataList(), indexPath.row - 1);
    if (!place) {
        cell->configure({std::nullopt, "", !selectedLocation_});
        return cell;
    }
    std::string name = base::stringValue(*place, "name");
    // The choice is known by its name alone, so two places with the same name are both checked.
    const bool chosen = selectedLocation_ && *selectedLocation_ == name;
    cell->configure({std::move(name), base::stringValue(*place, "address"), chosen});
    return cell;
}

void SelectLocationTVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const base::Json* place = ::rowAt(dataList(), indexPath.row - 1);
    // Only row 0 may stand for no place. Another row without a record is ignored, or a tap on it
    // would wipe the current choice.
    if (indexPath.row != 0 && !place)
        return;
    if (place)
        selectedLocation_ = base::stringValue(*place, "name");
    else
        selectedLocation_.reset();
    // Popped, the picker may be held by nothing else.
    auto self = sharedController();
    // Held weakly, so an owner that has gone is skipped and the picker still pops. A delegate that
    // responds to both forms gets both, the short one first.
    if (auto delegate = delegate_.lock()) {
        if (delegate->respondsToSelectLocationTVCSelectedLocation())
            delegate->selectLocationTVC(*this, selectedLocation_);
        if (delegate->respondsToSelectLocationTVCSelectedLocationLatitudeLongitude())
            delegate->selectLocationTVC(*this, selectedLocation_, latitude_, longitude_);
    }
    // Popped last, so the delegate hears the choice before the picker is taken off the stack.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}
