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
    // `anyFeedStr`: the feed the list pages, as the service names it.
    explicit KRVMyFeedTableVC(std::string anyFeedStr = {})
        : ui::TableViewController(ui::TableViewStyle::Plain)
        , anyFeedStr_(std::move(anyFeedStr))
    {
    }

    const std::string& anyFeedStr() const { return anyFeedStr_; }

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
