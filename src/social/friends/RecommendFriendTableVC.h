#pragma once

#include "social/friends/MemberRecords.h"
#include "uikit/controls/RingedHead.h"
#include "uikit/refresh/PagedRows.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewController.h"

#include <memory>
#include <string>

// A recommended member: the head in a ring, the name, the title of the latest dynamic and the reason
// badge at the top right, the same on every row.
class RecommendFriendTableCell : public MemberRowCell {
public:
    static constexpr const char* kReuseIdentifier = "RecommendFriendTableCell";

    explicit RecommendFriendTableCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    void configure(const members::RecommendedUser& user);

    const std::shared_ptr<ui::Button>& recommendIco() const { return recommendIco_; }

private:
    void initSubviews();

    std::shared_ptr<ui::Button> recommendIco_;
};

// The members the service recommends, 20 a page: the last first page shows at once from the reply
// cache, a pull-down starts over and a pull-up asks for more until the service has no more.
class RecommendFriendTableVC : public ui::TableViewController, public PagedRows<members::RecommendedUser> {
public:
    static constexpr long kPageLength = 20;
    static constexpr double kRowHeight = 70;

    RecommendFriendTableVC();

    // The reply-cache key of the first page: the action and the member.
    static std::string urlCacherStr();

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void intoUserPage(const std::string& uid);

private:
    Paging paging() override;
};
