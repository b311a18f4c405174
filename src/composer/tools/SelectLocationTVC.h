#pragma once

#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "kits/ProgressHUD.h"
#include "kits/RefreshControl.h"
#include "net/HttpResponse.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SelectLocationTVC;
class XNLocationManager;

// Hears the place the member picked; both answers are optional and come in this order.
class SelectLocationDelegate {
public:
    virtual ~SelectLocationDelegate() = default;
    virtual void selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& /*selectedLocation*/)
    {
    }
    virtual bool respondsToSelectLocationTVCSelectedLocation() const { return false; }
    virtual void selectLocationTVC(SelectLocationTVC&, const std::optional<std::string>& /*selectedLocation*/,
        const std::optional<std::string>& /*latitude*/, const std::optional<std::string>& /*longitude*/)
    {
    }
    virtual bool respondsToSelectLocationTVCSelectedLocationLatitudeLongitude() const { return false; }
};

// The composers' place picker: locates the device, asks the map service for places around it twenty
// at a time (more with each pull of the footer), and hands back the name of the tapped place, or no
// place, before popping itself. Row 0 is "no place"; a check mark shows the current choice.
class SelectLocationTVC : public KRTableViewController, public PagedRows<base::Json> {
public:
    // The name it is registered under ("Main" scene). The route takes an optional "selected_location".
    static constexpr const char* kIdentifier = "SelectLocationTVC";
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr const char* kSearchPath = "/place/v2/search";
    static constexpr int kPageSize = 20;

    struct Params {
        // The place checked when the picker opens; none checks "不显示位置".
        std::optional<std::string> selected;
        std::weak_ptr<SelectLocationDelegate> delegate;
    };

    explicit SelectLocationTVC(Params params = {});
    // Pushes a picker on `host`'s navigation that starts at `selected` and answers `delegate`.
    static void pushOn(ui::ViewController& host, std::weak_ptr<SelectLocationDelegate> delegate,
        const std::optional<std::string>& selected);

    const std::optional<std::string>& selectedLocation() const { return selectedLocation_; }
    // A delegate that lives as long as the picker (one made for it alone), for a picker made by route.
    void keepDelegate(std::shared_ptr<SelectLocationDelegate> delegate)
    {
        delegate_ = delegate;
        keptDelegate_ = std::move(delegate);
    }
    // The place records as received, each with a text "name".
    const std::vector<base::Json>& locationArr() const { return dataList(); }
    const std::optional<std::string>& latitude() const { return latitude_; }
    const std::optional<std::string>& longitude() const { return longitude_; }
    // The last page received; the next request asks for the one after it.
    int page() const { return loader() ? static_cast<int>(loader()->page()) : 0; }
    const std::shared_ptr<kits::ProgressHUD>& hud() const { return hud_; }
    std::shared_ptr<kits::RefreshFooter> footer() const { return loader() ? loader()->footer() : nullptr; }

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // Asks for the next page; nothing while a page is on its way.
    void requestData();
    bool isRequesting() const { return loader() && loader()->isLoading(); }
    // What the screen does with one answer of the place search (tests and fuzzing feed it directly).
    void takeReplyForTesting(const net::HttpResponse& response);
    void back();

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    Paging paging() override;

private:
    void locate();
    void showText(const std::string& text);

    std::optional<std::string> selectedLocation_;
    std::weak_ptr<SelectLocationDelegate> delegate_;
    std::shared_ptr<SelectLocationDelegate> keptDelegate_;
    std::optional<std::string> latitude_;
    std::optional<std::string> longitude_;
    std::shared_ptr<kits::ProgressHUD> hud_;
    XNLocationManager* locManager_ = nullptr;
};
