/*
 * Opens the code-built registration page with its code row, either pushed or as its own flow, and
 * sets that page's input rules.
 */
#include "account/register/NewRegisterController.h"
#include "core/util/QLLocalizable.h"

void NewRegisterController::torRegisterWithVC(const std::shared_ptr<ui::ViewController>& controller, bool)
{
    push(std::make_shared<NewRegisterController>(), controller);
}

std::shared_ptr<ui::ViewController> NewRegisterController::registerFlow()
{
    return flow(std::make_shared<NewRegisterController>());
}

bool NewRegisterController::isOkInput()
{
    // The bounds are exclusive: a code of 5 is refused, 6 passes.
    return allHold({{longerThan(phoneField_, 10), localized("请输入手机号！")},
        {longerThan(codeField_, 5), localized("请输入正确的验证码！")},
        {!nameField_->text().empty(), localized("请输入昵称！")},
        {longerThan(passwordField_, 5), localized("请设置6位以上的密码！")}});
}
