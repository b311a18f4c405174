/*
 * Builds a four-field scene from the base page's parts and adds the repeated password, which is
 * compared with the first, shown or hidden with it and last in the Return key's order.
 */
#include "account/register/RegisterViewController.h"

#include "base/Utf16.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

void RegisterViewController::viewDidLoad()
{
    buildScene({{&phoneField_, textKey("手机号码")}, {&nameField_, textKey("昵称")},
                   {&passwordField_, textKey("密码(6位以上)")}, {&againPassword_, textKey("确认密码")}},
        "注册账号");
    // The fields exist only once buildScene() has filled their slots. It hides the first password
    // itself; the repeated one is hidden here.
    phoneField_->keyboardType = ui::KeyboardType::NumberPad;
    againPassword_->secureTextEntry = true;
}

bool RegisterViewController::isOkInput()
{
    const std::string& password = passwordField_->text();
    // Both need at least six UTF-16 units and must be equal: "abcdef" twice passes. One notice
    // serves every refusal.
    if (base::utf16Length(password) >= 6 && base::utf16Length(againPassword_->text()) >= 6
        && password == againPassword_->text())
        return true;
    BrintUtil::showMsg(localized("输入密码不相同,请重新输入"), localized("提示"));
    return false;
}

void RegisterViewController::clickDisplayPwdBtn(const std::shared_ptr<ui::Button>& button)
{
    OlderRegisterPage::clickDisplayPwdBtn(button);
    // Copied after the base has toggled the first field, rather than toggled separately, so the
    // two cannot drift apart.
    againPassword_->secureTextEntry = passwordField_->secureTextEntry;
    againPassword_->setNeedsDisplay();
}

bool RegisterViewController::textFieldShouldReturn(ui::TextField& field)
{
    // Return moves from nickname to password to its repeat, where the keyboard closes; other
    // fields keep the focus.
    if (&field == nameField_.get())
        passwordField_->becomeFirstResponder();
    else if (&field == passwordField_.get())
        againPassword_->becomeFirstResponder();
    else if (&field == againPassword_.get())
        againPassword_->resignFirstResponder();
    return true;
}
