#include "composer/tools/SelectLocationTVC.h"

#include "composer/tools/PlaceCell.h"

#include "uikit/screens/FirstScreen.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "core/location/KRLocation.h"
#include "core/location/LastPosition.h"
#include "core/location/XNLocationManager.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "net/HttpClient.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

#include <string>

namespace {

constexpr double kLocationRowHeight = 50;
constexpr double kLocationTextSeconds = 5;

net::HttpParams placeQuery(int pageNum)
{
    const LastPosition& settings = LastPosition::shared();
    const std::string district = settings.loca ? settings.loca->district : std::string();
    return {{"ak", base::Bundle::main().infoString("baiduMap_key")}, {"output", "json"}, {"query", district},
        {"r", "500"}, {"page_size", std::to_string(SelectLocationTVC::kPageSize)},
        {"page_num", std::to_string(pageNum)}, {"scope", "2"},
        {"location", settings.latitudeStr() + "," + settings.longitudeStr()},
        {"filter", "sort_name:distance"}};
}

// A place the member can pick: a record with a non-empty text name.
bool isPlace(const base::Json& item)
{
    const base::Json* name = base::find(item, "name");
    return name && name->is_string() && !name->get_ref<const std::string&>().empty();
}

} // namespace

SelectLocationTVC::SelectLocationTVC()
    : KRTableViewController(ui::TableViewStyle::Plain)
{
}

void SelectLocationTVC::pushOn(ui::ViewController& host, std::weak_ptr<SelectLocationDelegate> delegate,
    const std::optional<std::string>& selected)
{
    auto navigation = host.navigationController();
    if (!navigation)
        return;
    auto picker = std::make_shared<SelectLocationTVC>();
    picker->setDelegate(std::move(delegate));
    picker->setSelectedLocation(selected);
    navigation->pushViewController(picker, true);
}

void SelectLocationTVC::setSelectedLocation(std::optional<std::string> location)
{
    selectedLocation_ = std::move(location);
    if (isViewLoaded())
        tableView()->reloadData();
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
    table->registerCell(kCellIdentifier, [](const std::string& identifier) {
        return std::make_shared<PlaceCell>(identifier);
    });
    hud_ = kits::ProgressHUD::showHUDAddedTo(view(), true);
    hud_->setLabelText(QLLocalizable::localizedString("加载中..."));

    std::weak_ptr<ui::ViewController> weak = sharedController();
    footer_ = kits::RefreshBackFooter::footerWithRefreshingBlock([weak] {
        if (auto self = std::static_pointer_cast<SelectLocationTVC>(weak.lock()))
            self->requestData();
    });
    kits::setRefreshFooter(*table, footer_);
    // No separators under the last row.
    table->setTableFooterView(std::make_shared<ui::View>());
    locate();
}

void SelectLocationTVC::viewDidDisappear(bool animated)
{
    KRTableViewController::viewDidDisappear(animated);
    locationArr_.clear();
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
            requestData();
        })));
}

void SelectLocationTVC::requestData()
{
    // Two requests for one page would list it twice.
    if (requesting_)
        return;
    requesting_ = true;
    // The counter moves only once the page has come, so a failed page is asked for again.
    net::HttpRequest request
        = net::HttpRequest::get(ApiUrl::serviceUrl("map_host") + kSearchPath, placeQuery(page_ + 1));
    request.parseJson = true;
    requestScope().add(net::HttpClient::shared().send(
        std::move(request), [this](const net::HttpResponse& response) { takeReply(response); }));
}

void SelectLocationTVC::takeReply(const net::HttpResponse& response)
{
    requesting_ = false;
    if (footer_)
        footer_->endRefreshing();
    if (response.error) {
        const std::string description
            = base::stringOr(response.error->userInfo, "NSLocalizedDescription", response.error->message);
        showText(description);
        return;
    }
    const base::Json* results = response.json ? base::find(*response.json, "results") : nullptr;
    if (!response.json || base::stringValue(*response.json, "message") != "ok" || !results
        || !results->is_array()) {
        showText(QLLocalizable::localizedString("请求超时..."));
        return;
    }
    ++page_;
    for (const auto& item : *results)
        if (isPlace(item))
            locationArr_.push_back(item);
    if (hud_)
        hud_->hide(true);
    if (isViewLoaded())
        tableView()->reloadData();
}

void SelectLocationTVC::showText(const std::string& text)
{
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
    hud_->removeFromSuperViewOnHide = true;
    hud_->hide(true, kLocationTextSeconds);
}

void SelectLocationTVC::back()
{
    FirstScreen::leave(*this);
}

long SelectLocationTVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(locationArr_.size()) + 1;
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
    auto cell
        = std::dynamic_pointer_cast<PlaceCell>(tableView.dequeueReusableCell(kCellIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<PlaceCell>(kCellIdentifier);
    const long row = indexPath.row;
    if (row <= 0 || row > static_cast<long>(locationArr_.size())) {
        cell->configure({std::nullopt, "", !selectedLocation_});
        return cell;
    }
    const base::Json& place = locationArr_[static_cast<size_t>(row - 1)];
    std::string name = base::stringValue(place, "name");
    const bool chosen = selectedLocation_ && *selectedLocation_ == name;
    cell->configure({std::move(name), base::stringValue(place, "address"), chosen});
    return cell;
}

void SelectLocationTVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const long row = indexPath.row;
    if (row < 0 || row > static_cast<long>(locationArr_.size()))
        return;
    if (row == 0)
        selectedLocation_.reset();
    else
        selectedLocation_ = base::stringValue(locationArr_[static_cast<size_t>(row - 1)], "name");
    // Popped, the picker may be held by nothing else.
    auto self = sharedController();
    if (auto delegate = delegate_.lock()) {
        if (delegate->respondsToSelectLocationTVCSelectedLocation())
            delegate->selectLocationTVC(*this, selectedLocation_);
        if (delegate->respondsToSelectLocationTVCSelectedLocationLatitudeLongitude())
            delegate->selectLocationTVC(*this, selectedLocation_, latitude_, longitude_);
    }
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}
