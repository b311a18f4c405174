#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// A small row under search results: "更多频道" and the like, or "暂无相关内容" when nothing was found.
class TRMSearchFooterCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "footer";
    static constexpr double kHeight = 22.5;

    explicit TRMSearchFooterCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::string& title() const { return title_; }
    // Also the label's text.
    void setTitle(std::string title);
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

    void layoutSubviews() override;

private:
    std::string title_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> titleLabel_;
};
