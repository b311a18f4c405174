#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class MyProfileTableViewCellDelegate {
public:
    virtual ~MyProfileTableViewCellDelegate() = default;
    virtual void pushToVerifyVc(ui::Button& badge) = 0;
};

// A row of the profile: a title with either a value on the right or the head image, and on the
// phone row the verification badge.
class MyProfileTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyProfileTableViewCell";

    explicit MyProfileTableViewCell(std::string reuseIdentifier = kReuseIdentifier);

    // 1: the head-image row; anything else a text row.
    int32_t cellType = 0;
    bool showVerify = false;
    bool verify = false;
    std::weak_ptr<MyProfileTableViewCellDelegate> delegate;

    const std::shared_ptr<ui::Label>& myLabel() const { return myLabel_; }
    const std::shared_ptr<ui::Label>& myValLabel() const { return myValLabel_; }
    const std::shared_ptr<ui::ImageView>& myHeaderImage() const { return myHeaderImage_; }
    const std::shared_ptr<ui::Button>& verifyBtn() const { return verifyBtn_; }

    // Applies the row's state: the badge and its look.
    void initMyProfileCell();
    void layoutSubviews() override;

private:
    void verifyBtnClick();

    std::shared_ptr<ui::Label> myLabel_;
    std::shared_ptr<ui::Label> myValLabel_;
    std::shared_ptr<ui::ImageView> myHeaderImage_;
    std::shared_ptr<ui::Button> verifyBtn_;
};
