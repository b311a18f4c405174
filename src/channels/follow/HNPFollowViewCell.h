#pragma once

#include "models/followed/HNPFollowViewCellModel.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// The row of the followed-channel page: head image with the unread badge, name, latest activity and
// its time; a pinned channel's row is grey. Create with make() (or registerIn), which builds the views
// for the screen width of that moment.
class HNPFollowViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "HNPFollowViewCell";
    static constexpr double kHeight = 64;
    static constexpr double kHeadSize = 46;

    explicit HNPFollowViewCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    static std::shared_ptr<HNPFollowViewCell> make(const std::string& reuseIdentifier = kReuseIdentifier);
    static void registerIn(ui::TableView& table);

    const HNPFollowViewCellModel& model() const { return model_; }
    void setModel(const HNPFollowViewCellModel& model);

    // Leaves a hairline gap under the row.
    void setFrame(const ui::Rect& frame) override;

    const std::shared_ptr<ui::ImageView>& headIcon() const { return headIcon_; }
    const std::shared_ptr<ui::Button>& bdageBtn() const { return bdageBtn_; }
    const std::shared_ptr<ui::Label>& pindaoName() const { return pindaoName_; }
    const std::shared_ptr<ui::Label>& pindaoDesc() const { return pindaoDesc_; }
    const std::shared_ptr<ui::Label>& pindaoTime() const { return pindaoTime_; }

private:
    void initSubviews();
    void layoutBadge();

    HNPFollowViewCellModel model_;
    std::shared_ptr<ui::ImageView> headIcon_;
    std::shared_ptr<ui::Button> bdageBtn_;
    std::shared_ptr<ui::Label> pindaoName_;
    std::shared_ptr<ui::Label> pindaoDesc_;
    std::shared_ptr<ui::Label> pindaoTime_;
};
