#pragma once

#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "uikit/controls/LineView.h"

#include <memory>
#include <string>

// The form row of the change pages: an icon, a thin separator and a text field (found by tag 112).
class UpdatePwdTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "UpdatePwdTabelViewCell";
    static constexpr int kIconTag = 110;
    static constexpr int kLineTag = 111;
    static constexpr int kFieldTag = 112;

    explicit UpdatePwdTableViewCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    // Lays the row out with its icon and placeholder; the second form also sets secure entry.
    void initUpdatePwdCell(const std::string& iconName, const std::string& placeholder);
    void initUpdatePwdCell(const std::string& iconName, const std::string& placeholder, bool issecurity);

    void layoutSubviews() override;

    // The field tagged `tag` in the table's row at `indexPath`, once the table is laid out; null when
    // the row is not on screen.
    static std::shared_ptr<ui::TextField> fieldAt(
        ui::TableView& table, const ui::IndexPath& indexPath, int tag = kFieldTag);

    const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<LineView>& lineView() const { return lineView_; }
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }

private:
    std::shared_ptr<ui::ImageView> iconImageView_;
    std::shared_ptr<LineView> lineView_;
    std::shared_ptr<ui::TextField> textField_;
};
