#pragma once

#include "social/PersonageActions.h"
#include "social/personal/PersonageTableVC.h"

#include "ui/TableViewCell.h"

#include <array>
#include <optional>
#include <string>

// The card tab's row: a title on the left and the detail on the right; a detail of several lines
// keeps clear of the title.
// What a card row shows: the field's title and value; the introduction takes three lines.
struct CardRow {
    std::string title;
    std::string detail;
    bool introduction = false;
};

class PersonageCardTableCell : public ui::TableViewCell {
public:
    static constexpr double kDetailLeft = 100;
    explicit PersonageCardTableCell(std::string reuseIdentifier);
    void configure(const CardRow& row);
    void layoutSubviews() override;
};

// The business-card tab of a personal page: the member's card in six rows, read once when the page
// opens. Which fields the service fills is its decision; the tab shows what arrives.
class PersonageCardTableVC : public PersonageTableVC {
public:
    static constexpr const char* kReuseIdentifier = "Cell";

    explicit PersonageCardTableVC(std::string userId);

    void requestCard();
    void handleCardReply(const ActionResult<personage::BusinessCard>& result);
    const std::optional<personage::BusinessCard>& cardInfo() const { return cardInfo_; }
    // The row's title and detail as the table shows them.
    std::string titleAt(long row) const;
    std::string detailAt(long row) const;

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView&, long) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::optional<personage::BusinessCard> cardInfo_;
};
