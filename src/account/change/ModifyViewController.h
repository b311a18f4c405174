#pragma once

#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <memory>

// The combined account page of the me tab's "修改": user name and phone in one form, the password
// change in another.
class ModifyViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kScene = "ModifyView";
    // How far the password form moves up while it is edited.
    static constexpr double kLift = 150;

    void viewDidLoad() override;

    void modifyInformationAction();
    void modifyPasswordAction();
    void modifyCancelAction();
    void pwdEditBegin();
    void pwdEditEnd();
    // kept-uncalled: the container's keyboard dismissal; a touch on the page resigns the fields itself
    void dismissKeyBoard();
    void touchesBegan(const ui::Touch& touch) override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

    const std::shared_ptr<ui::TextField>& modifyName() const { return modifyName_; }
    const std::shared_ptr<ui::TextField>& modifyPhone() const { return modifyPhone_; }
    const std::shared_ptr<ui::TextField>& modifyOldPassword() const { return modifyOldPassword_; }
    const std::shared_ptr<ui::TextField>& modifyNewPassword() const { return modifyNewPassword_; }
    const std::shared_ptr<ui::TextField>& modifyAgainPassword() const { return modifyAgainPassword_; }
    const std::shared_ptr<ui::View>& passwordForm() const { return passwordForm_; }
    ui::Rect oldRect() const { return oldRect_; }

private:
    bool isPasswordField(const ui::TextField& field) const;

    std::shared_ptr<ui::TextField> modifyName_;
    std::shared_ptr<ui::TextField> modifyPhone_;
    std::shared_ptr<ui::TextField> modifyOldPassword_;
    std::shared_ptr<ui::TextField> modifyNewPassword_;
    std::shared_ptr<ui::TextField> modifyAgainPassword_;
    std::shared_ptr<ui::View> passwordForm_;
    ui::Rect oldRect_;
};
