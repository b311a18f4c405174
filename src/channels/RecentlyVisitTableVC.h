#pragma once

#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "kits/RefreshControl.h"

#include <memory>
#include <string>

// The members who recently visited a post or a channel, or who bought a paid post: 15 a page, each
// pull of the footer appending the next. A tap opens the member's personal page.
class RecentlyVisitTableVC : public KRTableViewController {
public:
    static constexpr const char* kPageLength = "15";

    // Set by the opener before the screen loads.
    std::string post_id;
    std::string pindao_id;
    long type = 0; // 0 visitors, 1 buyers of a paid post

    // The visitor records as they came, pages appended.
    const base::Json& dataList() const { return dataList_; }

    void viewDidLoad() override;
    // Asks for the next page.
    void requestUsers();
    // A page's reply; one without "ret" (a transport failure) changes nothing.
    void handleUsersReply(const base::Json& reply);
    // The action of the list the screen shows.
    std::string action() const;
    void intoUserPage(const std::string& uid);

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    base::Json dataList_ = base::Json::array();
    std::shared_ptr<kits::RefreshFooter> footer_;
};
