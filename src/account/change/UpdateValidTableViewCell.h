#pragma once

#include "ui/Button.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

#include <memory>
#include <string>

class UpdatePhoneDelegate {
public:
    virtual ~UpdatePhoneDelegate() = default;
    virtual void getValidateCode() = 0;
};

// The code row of the phone page: a code field (tag 111) and a button that asks the delegate for a
// code.
class UpdateValidTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "UpdateValidTableViewCell";
    static constexpr int kFieldTag = 111;

    explicit UpdateValidTableViewCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    void layoutSubviews() override;
    void clickBtnValidateCode();

    std::weak_ptr<UpdatePhoneDelegate> delegate;
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<ui::Button>& validButton() const { return validButton_; }

private:
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::Button> validButton_;
};
