#pragma once

#include "models/channels/Pindao.h"
#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"

#include <memory>
#include <string>
#include <vector>

// The channels the service recommends to this community, fifteen a page in the service's order: the
// last stored first page shows at once, the screen reloads when it opens and on a pull-down, a pull-up
// asks for more, and a tapped row opens its channel.
class RecommendPindaoTableVC : public KRTableViewController, public PagedRows<std::shared_ptr<Pindao>> {
public:
    static constexpr const char* kRoute = "RecommendPindaoTableVC";
    static constexpr long kPageLength = 15;
    static constexpr double kRowHeight = 90;

    explicit RecommendPindaoTableVC(ui::TableViewStyle style = ui::TableViewStyle::Plain);

    // The reply-cache key of the first page: the action, the community and the member.
    static std::string urlCacherStr();
    // The request of the page at `begin`.
    static base::Json parameters(long begin);

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // Opens the channel of row `row`.
    void intoUserPage(long row);

private:
    Paging paging() override;
};
