/*
 * Declares a table row that pairs an image view with a label. The factory creates both, configure
 * fills them for one channel, and layoutSubviews positions them.
 */
#pragma once

#include "models/channels/Pindao.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// The channel chooser's row: the channel's picture and name, checked when it is the chosen one.
class SelectedPindaoTVCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SelectedPindaoTVCell";

    // Leaves both subviews null, so a cell made this way must not be passed to configure.
    explicit SelectedPindaoTVCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<SelectedPindaoTVCell> make(const std::string& reuseIdentifier = kReuseIdentifier);

    void configure(const Pindao& channel, bool chosen);

    const std::shared_ptr<ui::ImageView>& headImage() const { return headImage_; }
    const std::shared_ptr<ui::Label>& name() const { return name_; }

    void layoutSubviews() override;

private:
    // Shared with the content view, which also holds both as subviews.
    std::shared_ptr<ui::ImageView> headImage_;
    std::shared_ptr<ui::Label> name_;
};
