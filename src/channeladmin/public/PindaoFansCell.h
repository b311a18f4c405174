#pragma once

#include "uikit/text/TRMAuthorityLabel.h"
#include "uikit/text/TRMGradeLabel.h"

#include "base/Json.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// One member of a channel's staff or fans, as "lbbs/bbs_index_mems2" lists them.
struct PindaoFanRecord {
    std::string uid;
    std::string name;
    long long tx_id = 0;
    int user_level = 0;
    // A manager's authority; -1 when the record carries no usable one.
    int pm = -1;
    // Unix seconds: a manager's appointment, a fan's last time online.
    base::Json jia_time;
    base::Json save_time;
    // Metres from the viewer.
    base::Json distance;

    static PindaoFanRecord modelWithDict(const base::Json& dict);
};

// A row of the fans page: a manager shows the authority and the appointment, a fan the distance and
// the last time online.
struct PindaoFanRow {
    const PindaoFanRecord& record;
    bool manager = false;
};

// A row of a channel's managers and fans: avatar, name with its grade badge after it, the authority
// badge at the right, and two text lines.
class PindaoFansCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PindaoFansCell";
    static constexpr double kHeight = 64;

    explicit PindaoFansCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<PindaoFansCell> make(const std::string& reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    void configure(const PindaoFanRow& row);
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
