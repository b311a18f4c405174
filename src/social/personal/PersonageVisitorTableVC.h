#pragma once

#include "social/personal/PersonageTableVC.h"

#include "uikit/refresh/PagedRows.h"

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

// One visitor of a personal page, from an object of "sns/get_visitors"'s list.
struct PersonageVisitor {
    // The id in decimal, whether it came as a number or as text.
    std::string uid;
    std::string name;
    std::string title;
    int64_t saveTime = 0;
    int64_t txId = 0;
    int32_t userLevel = 0;

    static PersonageVisitor fromJson(const base::Json& item);
};

// The visitors tab of a personal page: who visited, fifteen a page, the first page kept in the reply
// cache. A tap opens the visitor's own page.
class PersonageVisitorTableVC : public PersonageTableVC, public PagedRows<PersonageVisitor> {
public:
    static constexpr const char* kPageLength = "15";

    explicit PersonageVisitorTableVC(std::string userId);

    std::string urlCacherStr() const;
    // The viewer's own last known place goes out, not the visited member's.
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
