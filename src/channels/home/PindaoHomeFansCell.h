#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// The fans row of the public channel index: icon, the caption "<channel word>粉丝" and the fans count
// in brackets. A plain display row with a hairline at its bottom.
class PindaoHomeFansCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PindaoHomeFansCell";

    explicit PindaoHomeFansCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<PindaoHomeFansCell> make(const std::string& reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    // The channel's fans count as the service gives it ("" before its record is known).
    void configure(const std::string& fansCount);
    void layoutSubviews() override;

    const std::shared_ptr<ui::ImageView>& ico() const { return ico_; }
    const std::shared_ptr<ui::Label>& lab() const { return lab_; }
    const std::shared_ptr<ui::Label>& fansNumLabel() const { return fansNumLabel_; }
    const std::shared_ptr<ui::ImageView>& lineImgView() const { return lineImgView_; }

private:
    void initSubviews();

    std::shared_ptr<ui::ImageView> ico_;
    std::shared_ptr<ui::Label> lab_;
    std::shared_ptr<ui::Label> fansNumLabel_;
    std::shared_ptr<ui::ImageView> lineImgView_;
};
