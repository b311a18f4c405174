#pragma once

#include "uikit/controls/RingedHead.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

class HNPDynamicCellModel;

// The compact row of a feed record: the avatar in a white ring on the left, the name and the time on
// the first line, the record's one-line title under them. It has no actions. Create with make() (or
// registerIn), which builds the views for the screen width of that moment.
class MyFeedsCell : public MemberRowCell {
public:
    static constexpr const char* kReuseIdentifier = "myFeedsCell";
    static constexpr double kHeight = 70;

    explicit MyFeedsCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<MyFeedsCell> make(const std::string& reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    // What every list that shows the row fills: name, title, the friendly time (red within the last
    // 24 hours, else dark grey) and the avatar at width 100 over the placeholder "nm".
    void fill(const HNPDynamicCellModel& record);

    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

private:
    void initSubviews();

    std::shared_ptr<ui::Label> timeLabel_;
};
