#pragma once

#include "uikit/text/TRMAuthorityLabel.h"
#include "uikit/text/TRMGradeLabel.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of a channel's managers and fans: avatar, name with its grade badge after it, the authority
// badge at the right, and two text lines. The page fills it.
class PindaoFansCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PindaoFansCell";
    static constexpr double kHeight = 64;

    explicit PindaoFansCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<PindaoFansCell> make(const std::string& reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    void layoutSubviews() override;

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    // The badges belong to the content view.
    std::shared_ptr<TRMGradeLabel> gradeLabel() const { return gradeLabel_.lock(); }
    std::shared_ptr<TRMAuthorityLabel> authorLabel() const { return authorLabel_.lock(); }
    const std::shared_ptr<ui::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<ui::Label>& tipsLabel() const { return tipsLabel_; }

private:
    void initSubviews();
    void setUpGradeLabel();
    void setUpAuthorLabel();

    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::weak_ptr<TRMGradeLabel> gradeLabel_;
    std::weak_ptr<TRMAuthorityLabel> authorLabel_;
    std::shared_ptr<ui::Label> infoLabel_;
    std::shared_ptr<ui::Label> tipsLabel_;
};
