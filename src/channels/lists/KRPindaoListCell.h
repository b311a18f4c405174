#pragma once

#include "models/channels/Pindao.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <memory>

// A channel row with its own follow button: the picture, name and description, and a button that is
// selected while the channel is in the member's followed record. Following and unfollowing go
// straight to the record; the upload follows later through the record's schedule.
class KRPindaoListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "list";
    static constexpr double kHeight = 64;

    explicit KRPindaoListCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});
    // A reused row, or a new one.
    static std::shared_ptr<KRPindaoListCell> cellWithTableView(ui::TableView& tableView);

    const std::shared_ptr<Pindao>& pd() const { return pd_; }
    // Keeps the channel and fills the row, the button from the record.
    void setPd(std::shared_ptr<Pindao> pd);
    // The follow button's tap. The new state shows at once and stays even when the record refuses;
    // the next fill shows the record's truth.
    void focus(ui::Button& button);

    const std::shared_ptr<ui::ImageView>& pindaoImageView() const { return pindaoImageView_; }
    const std::shared_ptr<ui::View>& view() const { return view_; }
    const std::shared_ptr<ui::Label>& pindaoNameLabel() const { return pindaoNameLabel_; }
    const std::shared_ptr<ui::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
    const std::shared_ptr<ui::Button>& attentionBtn() const { return attentionBtn_; }

private:
    void initSubviews();
    void showFollowed(bool followed);

    std::shared_ptr<Pindao> pd_;
    std::shared_ptr<ui::ImageView> pindaoImageView_;
    std::shared_ptr<ui::View> view_;
    std::shared_ptr<ui::Label> pindaoNameLabel_;
    std::shared_ptr<ui::Label> descLabel_;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::Button> attentionBtn_;
    // The width of the name and the description, left of the follow button.
    double textWidth_ = 0;
};
