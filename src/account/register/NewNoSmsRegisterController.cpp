/*
 * Opens the code-built registration page either pushed or as its own flow, and accepts input
 * without an SMS code.
 */
#include "account/register/NewNoSmsRegisterController.h"
#include "core/util/QLLocalizable.h"

void NewNoSmsRegisterController::torRegisterWithVC(
    const std::shared_ptr<ui::ViewController>& controller, bool)
{
    push(std::make_shared<NewNoSmsRegisterController>(), controller);
}

std::shared_ptr<ui::ViewController> NewNoSmsRegisterController::registerFlow()
{
    return flow(std::make_shared<NewNoSmsRegisterController>());
}

bool NewNoSmsRegisterController::isOkInput()
{
    // Needs a phone of more than 10, a nickname that is not empty, and a password of more than 5.
    return allHold({{longerThan(phoneField_, 10), localized("请出入手机号！")},
        {!nameField_->text().empty(), localized("请输入昵称！")},
        {longerThan(passwordField_, 5), localized("请输入6位以上的密码！")}});
}
