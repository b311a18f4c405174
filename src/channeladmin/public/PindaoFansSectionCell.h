#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// The section header row of a channel's fans and managers page: icon, title and a "more" button, all
// set by that page; no behaviour of its own.
class PindaoFansSectionCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PindaoFansSectionCell";
    static constexpr double kHeight = 40;

    explicit PindaoFansSectionCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<PindaoFansSectionCell> make(const std::string& reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& moreBtn() const { return moreBtn_; }

private:
    void initSubviews();

    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> moreBtn_;
};
