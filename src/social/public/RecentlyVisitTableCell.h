#pragma once

#include "uikit/controls/RingedHead.h"
#include "uikit/text/TRMGradeLabel.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

// What a visitor row shows; the lists make it from their own visitor records.
struct VisitorRow {
    std::string name;
    std::string title;
    int grade = 0;
    // Unix seconds: the time shows red within a day.
    int64_t time = 0;
    int64_t txId = 0;
    // A praise carries no grade: its row shows none.
    bool showsGrade = true;
};

// The visitor row: the head in a ringed frame, the name with the grade badge beside it, one line of
// text and a time at the right. Create with make() (or registerIn), which builds the views for the
// screen width of that moment.
class RecentlyVisitTableCell : public MemberRowCell {
public:
    static constexpr const char* kReuseIdentifier = "RecentlyVisitTableCell";
    static constexpr double kHeight = 70;

    explicit RecentlyVisitTableCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<RecentlyVisitTableCell> make(
        const std::string& reuseIdentifier = kReuseIdentifier);
    // Registers the row under kReuseIdentifier.
    static void registerIn(ui::TableView& table);

    void configure(const VisitorRow& row);

    const std::shared_ptr<TRMGradeLabel>& gradeLabel() const { return gradeLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

private:
    void initSubviews();

    std::shared_ptr<TRMGradeLabel> gradeLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
};
