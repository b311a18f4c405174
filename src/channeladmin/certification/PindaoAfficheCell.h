#pragma once

#include "channeladmin/public/afficheModel.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// A notice row of a certification channel: the notice icon and the notice's subject.
class PindaoAfficheCell : public ui::TableViewCell {
public:
    explicit PindaoAfficheCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const afficheModel& item() const { return item_; }
    void setItem(afficheModel item);

    // Each made on first use.
    const std::shared_ptr<ui::ImageView>& iconView();
    const std::shared_ptr<ui::Label>& contentLabel();

    void layoutSubviews() override;

private:
    afficheModel item_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> contentLabel_;
};

// The row a certification channel shows while it has no notice: it asks for one that states the
// conditions of certifying the channel (by name, when it has one).
class AfficheTipCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "tipCell";

    explicit AfficheTipCell(std::string reuseIdentifier = kReuseIdentifier);

    void configure(const std::string& channelName);
};
