#pragma once

#include "discover/feeds/FeedPaging.h"
#include "uikit/refresh/PagedRows.h"

#include "base/Json.h"
#include "ui/TableViewController.h"

#include <memory>
#include <string>

// One feed, "me", "friend" or "all", in compact rows, 20 a page from the newest; a tap opens the post
// the record names. Nothing is cached; a kind it does not know asks nothing.
class KRVMyFeedTableVC : public ui::TableViewController, public PagedRows<feeds::Record> {
public:
    explicit KRVMyFeedTableVC(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : ui::TableViewController(style)
    {
    }

    const std::string& anyFeedStr() const { return anyFeedStr_; }
    void setAnyFeedStr(std::string value) { anyFeedStr_ = std::move(value); }

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    Paging paging() override;

    std::string anyFeedStr_;
};
