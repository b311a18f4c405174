#pragma once

#include "social/personal/PersonageTableVC.h"

#include "models/posts/HNPDynamicCellModel.h"
#include "uikit/refresh/PagedRows.h"

#include "base/Json.h"

#include <string>

// The dynamics tab of a personal page: the member's dynamics, fifteen a page, the first page kept in
// the reply cache and shown before the network answers. A tap opens the post a dynamic points to.
class PersonageDynamicTableVC : public PersonageTableVC, public PagedRows<HNPDynamicCellModel> {
public:
    static constexpr const char* kPageLength = "15";

    explicit PersonageDynamicTableVC(std::string userId);

    std::string urlCacherStr() const;
    base::Json pageParameters(long begin) const;

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView&, long) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    Paging paging() override;
};
