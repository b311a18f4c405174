#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// What a pinned post's row shows: the post's title (none hides the row), grey once read, and the
// hairline under it, which the last pinned row goes without.
struct PinnedPostRow {
    std::string title;
    bool locked = false;
    bool circle = false;
    bool last = false;
};

// A pinned post's row on a channel home: the pinned mark and the title over a hairline.
class PindaoHomeTopCell : public ui::TableViewCell {
public:
    explicit PindaoHomeTopCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    // A circle channel home sets its mark 5 points further right.
    bool isCircle() const { return circle_; }
    void setCircle(bool circle);

    void configure(const PinnedPostRow& row);

    const std::shared_ptr<ui::ImageView>& ico() const { return ico_; }
    const std::shared_ptr<ui::Label>& title() const { return title_; }
    const std::shared_ptr<ui::ImageView>& lineImgView() const { return lineImgView_; }

    void layoutSubviews() override;

private:
    void initSubviews();

    bool circle_ = false;
    std::shared_ptr<ui::ImageView> ico_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::ImageView> lineImgView_;
};
