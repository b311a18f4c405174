/*
 * Adds a code button to a four-field registration scene built by the base class, and sets the
 * scene's input rules. A tap checks the phone's length, asks the service about its registration
 * and, from that answer, opens the confirmation for sending.
 */
#include "account/register/KRSmsRegisterVC.h"

#include "uikit/controls/ThemedButton.h"

#include "core/util/QLLocalizable.h"

void KRSmsRegisterVC::viewDidLoad()
{
    // buildScene() gets the addresses of the field pointers and fills them in, so nothing below
    // may touch a field before this call.
    buildScene({{&phoneField_, textKey("手机号码")}, {&codeField_, textKey("验证码")},
                   {&nameField_, textKey("昵称")}, {&passwordField_, textKey("密码(6位以上)")}},
        "注册帐号");
    ui::Rect code = codeField_->frame();
    // The 90 points taken off hold a gap of 10 and the 80-point button, which ends where the field
    // used to end.
    code.size.width -= 90;
    codeField_->setFrame(code);
    phoneField_->keyboardType = ui::KeyboardType::NumberPad;
    codeField_->keyboardType = ui::KeyboardType::NumberPad;

    codeButton_ = themedButton({code.maxX() + 10, code.y() + 4, 80, 36}, localized("发送"), 2);
    codeButton_->titleLabel()->setFont(gfx::Font::systemFont(14));
    const auto weak = weakAs<KRSmsRegisterVC>();
    codeButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->clickedAuthCodeBtn();
    });
    view()->addSubview(codeButton_);
}

bool KRSmsRegisterVC::isOkInput()
{
    return allHold({{longerThan(phoneField_, 10), localized("请出入手机号！")},
        {longerThan(codeField_, 5), localized("请输入验证码！")},
        {!nameField_->text().empty(), localized("请输入昵称！")},
        {longerThan(passwordField_, 5), localized("请输入密码！")}});
}

void KRSmsRegisterVC::clickedAuthCodeBtn()
{
    if (!phoneLongEnough())
        return;
    AccountFlow::checkRegistration(requestScope(), phoneField_->text(), false, [this] { sendAuthCode(); });
}

void KRSmsRegisterVC::sendAuthCode()
{
    // Measured again, since the field may have changed while the registration check was running.
    if (phoneLongEnough())
        AccountFlow::confirmSendingCode(phoneField_->text(), weakAs<KRSmsRegisterVC>());
}

bool KRSmsRegisterVC::textFieldShouldReturn(ui::TextField& field)
{
    // Return moves from code to nickname to password and then closes the keyboard.
    if (&field == codeField_.get())
        nameField_->becomeFirstResponder();
    else if (&field == nameField_.get())
        passwordField_->becomeFirstResponder();
    else if (&field == passwordField_.get())
        passwordField_->resignFirstResponder();
    return true;
}
