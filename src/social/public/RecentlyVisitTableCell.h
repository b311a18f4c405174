#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// The visitor row: the head at the left, the name, one line of text and a time at the right. The
// lists that use it fill it from their own records.
class RecentlyVisitTableCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "RecentlyVisitTableCell";
    static constexpr double kHeight = 70;

    explicit RecentlyVisitTableCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<RecentlyVisitTableCell> make(
        const std::string& reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    const std::shared_ptr<ui::Button>& head() const { return head_; }
    const std::shared_ptr<ui::Label>& name() const { return name_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

private:
    std::shared_ptr<ui::Button> head_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> msgLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
};
