#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// A collected post: the author's picture in a white ring, the author's name, the post's title and
// when it was collected.
class MyCollectionTableCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell";

    explicit MyCollectionTableCell(std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<ui::ImageView>& headBg() const { return headBg_; }
    const std::shared_ptr<ui::Button>& head() const { return head_; }
    const std::shared_ptr<ui::Label>& name() const { return name_; }
    const std::shared_ptr<ui::Label>& msgLabel() const { return msgLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }

private:
    std::shared_ptr<ui::ImageView> headBg_;
    std::shared_ptr<ui::Button> head_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> msgLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
};
