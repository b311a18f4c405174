#pragma once

#include "models/certification/applyModel.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// One certification application on a certification channel's page: the applicant's round head
// image, name, the application's time and its review state.
class KRVPindaoAfficheCell : public ui::TableViewCell {
public:
    explicit KRVPindaoAfficheCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::shared_ptr<applyModel>& item() const { return item_; }
    // A null application leaves the row as it is.
    void setItem(std::shared_ptr<applyModel> item);

    // Each made on first use.
    const std::shared_ptr<ui::Button>& iconView();
    const std::shared_ptr<ui::Label>& nameLaabel();
    const std::shared_ptr<ui::Label>& timeLabel();
    const std::shared_ptr<ui::ImageView>& stateView();

    void layoutSubviews() override;

private:
    std::shared_ptr<applyModel> item_;
    std::shared_ptr<ui::Button> iconView_;
    std::shared_ptr<ui::Label> nameLaabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::ImageView> stateView_;
};
