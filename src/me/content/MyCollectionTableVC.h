#pragma once

#include "me/content/MyCollectionTableCell.h"
#include "uikit/refresh/PagedRows.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"

#include <cstdint>
#include <string>

// The member's collected posts, 20 a page. A row opens the post (or the web page of a record with a
// web address); the author's picture opens the author's personal page.
class MyCollectionTableVC : public KRTableViewController, public PagedRows<MyCollectionRecord> {
public:
    static constexpr long kPageSize = 20;

    MyCollectionTableVC();

    void viewDidLoad() override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 70; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    // Opens the personal page of the member `uid`.
    void txClicked(int64_t uid);

protected:
    Paging paging() override;
};
