#pragma once

#include "discover/feeds/FeedPaging.h"
#include "uikit/refresh/PagedRows.h"

#include "base/Json.h"
#include "ui/TableViewController.h"

#include <memory>
#include <vector>

// The member's own feed: rows with the message, its faces and clip pictures, 20 a page from the
// newest; a tap opens the post the record names. Nothing is cached.
class HNPDynamicViewController : public ui::TableViewController, public PagedRows<feeds::Record> {
public:
    explicit HNPDynamicViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : ui::TableViewController(style)
    {
    }

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    Paging paging() override;
};
