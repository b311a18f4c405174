#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class MyProfileTableViewCellDelegate {
public:
    virtual ~MyProfileTableViewCellDelegate() = default;
    virtual void pushToVerifyVc(ui::Button& badge) = 0;
};

// What a row of the profile shows. The head row has `headImageUrl`; the phone row shows the badge.
struct ProfileRow {
    std::string title;
    std::string value;
    std::optional<std::string> headImageUrl;
    bool showsVerify = false;
    bool verified = false;
};

// A row of the profile: a title with either a value on the right or the head image, and on the
// phone row the verification badge.
class MyProfileTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyProfileTableViewCell";

    explicit MyProfileTableViewCell(std::string reuseIdentifier = kReuseIdentifier);

    std::weak_ptr<MyProfileTableViewCellDelegate> delegate;

    const std::shared_ptr<ui::Label>& myLabel() const { return myLabel_; }
    const std::shared_ptr<ui::Label>& myValLabel() const { return myValLabel_; }
    const std::shared_ptr<ui::ImageView>& myHeaderImage() const { return myHeaderImage_; }
    const std::shared_ptr<ui::Button>& verifyBtn() const { return verifyBtn_; }

    void configure(const ProfileRow& row);
    void layoutSubviews() override;

private:
    void verifyBtnClick();

    bool headRow_ = false;

    std::shared_ptr<ui::Label> myLabel_;
    std::shared_ptr<ui::Label> myValLabel_;
    std::shared_ptr<ui::ImageView> myHeaderImage_;
    std::shared_ptr<ui::Button> verifyBtn_;
};
