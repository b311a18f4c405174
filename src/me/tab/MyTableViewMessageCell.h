#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

#include <memory>
#include <string>

class MyTableViewMessageCell;

class MyTableViewMessageCellDelegate {
public:
    virtual ~MyTableViewMessageCellDelegate() = default;
    // The wallet half.
    virtual void myTableViewMessageCellClickedMyDynamicButton(MyTableViewMessageCell&, ui::Button&) { }
    // The friends half.
    virtual void myTableViewMessageCellClickedMyTalkButton(MyTableViewMessageCell&, ui::Button&) { }
};

// The me tab's row of two halves: the wallet and the friends. Each half darkens while pressed.
class MyTableViewMessageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyTableViewMessageCell";

    explicit MyTableViewMessageCell(std::string reuseIdentifier = kReuseIdentifier);
    static double heightWithCell() { return 67; }

    std::weak_ptr<MyTableViewMessageCellDelegate> delegate;

    const std::shared_ptr<ui::Button>& myDynamicButton() const { return myDynamicButton_; }
    const std::shared_ptr<ui::Button>& myTalkButton() const { return myTalkButton_; }
    const std::shared_ptr<ui::Label>& myDynamicLabel() const { return myDynamicLabel_; }
    const std::shared_ptr<ui::Label>& myTalkLabel() const { return myTalkLabel_; }

    void updateUI() { }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> myDynamicIco_;
    std::shared_ptr<ui::Label> myDynamicLabel_;
    std::shared_ptr<ui::Button> myDynamicButton_;
    std::shared_ptr<ui::ImageView> myTalkIco_;
    std::shared_ptr<ui::Label> myTalkLabel_;
    std::shared_ptr<ui::Button> myTalkButton_;
    std::shared_ptr<ui::View> line_;
};
