#pragma once

#include "social/friends/MemberRecords.h"
#include "social/friends/ProgressLine.h"
#include "uikit/controls/RingedHead.h"
#include "uikit/refresh/PagedRows.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewController.h"

#include <cstdint>
#include <memory>
#include <string>

// A member nearby: the head in a ring, the name, when last online, and the distance at the right with
// the location icon before it.
class NearbyUserCell : public MemberRowCell {
public:
    static constexpr const char* kReuseIdentifier = "nearbyUserCell";

    explicit NearbyUserCell(std::string reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    // Shows `user`, the distance 8 points from the row's right edge: size the row first.
    void configure(const members::NearbyUser& user);

    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::ImageView>& addIco() const { return addIco_; }

private:
    void initSubviews();

    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::ImageView> addIco_;
};

// The members the service finds near the device's last known position, 20 a page; the list only
// grows while the page lives. Each time the page comes on screen a new position fix is asked for,
// which the next page's request carries.
class NearbyUsersViewController : public ui::TableViewController, public PagedRows<members::NearbyUser> {
public:
    static constexpr long kPageLength = 20;
    static constexpr double kRowHeight = 70;

    NearbyUsersViewController();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Asks for a position fix and keeps it in the settings.
    void zuobiao();
    // The next page (the footer's action).
    void requestUsers();
    void intoUserPage(int64_t uid);
    const std::shared_ptr<KRWebProgressView>& progressView() const { return progressView_; }

private:
    Paging paging() override;

    std::shared_ptr<KRWebProgressView> progressView_;
};
