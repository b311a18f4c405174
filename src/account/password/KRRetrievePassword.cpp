/*
 * Resets a password in two steps on one page: ask for an SMS code, then send phone, code and new
 * password together. The code step is a chain: the code button has the phone's registration
 * checked, the answer leads to a confirmation alert, and the alert's first button sends the
 * request, whose success starts the countdown. Each stage reads the text fields anew instead of
 * keeping a copy. The way out depends on how the page was opened, which the constructor's flag
 * records.
 */
#include "account/password/KRRetrievePassword.h"

#include "account/AccountRequests.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "ui/BarButtonItem.h"
#include "ui/Factories.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "uikit/controls/ThemedButton.h"
#include "wallet/public/HNPTradeWindow.h"

namespace {

constexpr const char* kRestTitle = "确定";
// How long "找回密码成功" shows before the page leaves.
constexpr double kLeaveDelay = 1.5;

} // namespace

KRRetrievePassword::KRRetrievePassword(bool keyWindow)
    : keyWindow_(keyWindow)
{
}

void KRRetrievePassword::registerScene()
{
    ui::Factories::shared().registerController(kScene, [](const base::Json& parameters) {
        return std::make_shared<KRRetrievePassword>(base::boolValue(parameters, "keyWindow"));
    });
}

std::weak_ptr<KRRetrievePassword> KRRetrievePassword::weakSelf()
{
    return sharedAs<KRRetrievePassword>();
}

void KRRetrievePassword::viewDidLoad()
{
    navigationItem().setTitleView(QuilTools::getNavTitleView(localized("找回密码"), 1));
    // Both openers give the page this button: it leaves through back(), which knows where to.
    const auto weak = weakSelf();
    navigationItem().setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(AccountFlow::backImage(), [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->back();
        }));
    buildPage();
}

void KRRetrievePassword::buildPage()
{
    const auto weak = weakSelf();
    const double W = ui::Screen::main().size().width;
    auto page = view();
    page->setBackgroundColor(ui::Color::rgb(242, 242, 242));

    // The rows follow from one another: phone at y 84 to 128, code at 138 to 182, password at 192
    // to 236, and the confirm button at 266. Moving the first one moves the rest.
    phoneNumber_ = AccountFlow::formField({20, 84, W - 40, 44}, localized("手机号码"));
    phoneNumber_->keyboardType = ui::KeyboardType::NumberPad;
    // The code field gives up 90 points of width: it ends at W - 110, then come a gap of 10 and
    // the 80-point code button starting at W - 100.
    smsPassword_ = AccountFlow::formField(
        {20, phoneNumber_->frame().maxY() + 10, W - 40 - 90, 44}, localized("验证码"));
    smsPassword_->keyboardType = ui::KeyboardType::NumberPad;
    password_ = AccountFlow::formField(
        {20, smsPassword_->frame().maxY() + 10, W - 40, 44}, localized("密码(6位以上)"));
    password_->secureTextEntry = true;
    for (const auto& text : {phoneNumber_, smsPassword_, password_}) {
        text->setDelegate(weakSelf());
        page->addSubview(text);
    }

    authCodeBtn_ = themedButton({W - 20 - 80, smsPassword_->frame().y() + 4, 80, 36}, localized("发送"), 3);
    authCodeBtn_->titleLabel()->setFont(gfx::Font::systemFont(14));
    authCodeBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->clickedAuthCodeBtn();
    });
    page->addSubview(authCodeBtn_);

    // Lies over the right-hand 44 points of the password field, which ends at W - 20. It has to be
    // added after the field to be on top of it and get the taps.
    displayPwdBtn_ = ui::Button::make(ui::ButtonType::Custom, {W - 20 - 44, password_->frame().y(), 44, 44});
    displayPwdBtn_->setBackgroundImage(AccountFlow::image("secure_ico.png"));
    displayPwdBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto page = weak.lock())
            page->clickDisplayPwdBtn(std::static_pointer_cast<ui::Button>(sender.shared_from_this()));
    });
    page->addSubview(displayPwdBtn_);

    sendBtn_ = themedButton({20, password_->frame().maxY() + 30, W - 40, 44}, localized(kRestTitle), 3);
    sendBtn_->setTitleColor(ui::Color::rgb(0, 0, 0), ui::StateHighlighted);
    sendBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto page = weak.lock())
            page->sendAction(std::static_pointer_cast<ui::Button>(sender.shared_from_this()));
    });
    page->addSubview(sendBtn_);
}

// Stops the countdown as the page goes away. Nothing restarts it on return; only another
// successful code request does.
void KRRetrievePassword::viewWillDisappear(bool)
{
    authTimer_.stop();
}

void KRRetrievePassword::clickedAuthCodeBtn()
{
    const std::string phone = phoneNumber_->text();
    if (!AccountFlow::phoneLongEnough(phone))
        return;
    // sendAuthCode() runs only as the continuation of this check, so no confirmation appears
    // before the answer is in. KRSmsRegisterVC makes the same call with false, for phones that are
    // to be registered.
    AccountFlow::checkRegistration(requestScope(), phone, true, [this] { sendAuthCode(); });
}

void KRRetrievePassword::sendAuthCode()
{
    // The phone is read and measured again because the member may have edited the field while the
    // registration check was under way.
    const std::string phone = phoneNumber_->text();
    if (AccountFlow::phoneLongEnough(phone))
        AccountFlow::confirmSendingCode(phone, weakSelf());
}

void KRRetrievePassword::clickedButtonAtIndex(ui::AlertView&, long buttonIndex)
{
    // Index 0 is the button that agrees to sending; any other index ends the code step with
    // nothing sent.
    if (buttonIndex == 0)
        requestAuthCode();
}

void KRRetrievePassword::requestAuthCode()
{
    // Keys in the service's order: app kind first.
    const base::Json record = {{"app_kind", QuilTools::getApp_kind()}, {"phone", phoneNumber_->text()}};
    // An empty result means the record could not be enciphered, and the step ends before any
    // request is made.
    auto parameters = AccountFlow::encipheredOrRefuse(record, localized("发送失败"));
    if (!parameters)
        return;
    accountrequests::send(requestScope(), accountrequests::RetrievePasswordCode{*parameters},
        [this](const ActionResult<ActionNone>& result) {
            // The countdown waits for the service's success, so a failed request shows its message
            // without starting one.
            if (result.isDone())
                authTimer_.start(authCodeBtn_);
            else
                BrintUtil::showMsg(result.message(), localized("发送失败"));
        });
}

// Checks phone, code and password in that order and stops at the first that is too short, so one
// notice shows at a time. At least 11, 6 and 6 UTF-16 units are needed: a 5-digit code is refused,
// a 6-digit one passes. Only length is tested, not content.
bool KRRetrievePassword::isOkInput()
{
    if (base::utf16Length(phoneNumber_->text()) <= 10) {
        AccountFlow::showNotice(localized("请输入手机号！"));
        return false;
    }
    if (base::utf16Length(smsPassword_->text()) <= 5) {
        AccountFlow::showNotice(localized("请输入验证码！"));
        return false;
    }
    if (base::utf16Length(password_->text()) <= 5) {
        AccountFlow::showNotice(localized("请输入密码！"));
        return false;
    }
    return true;
}

void KRRetrievePassword::sendAction(const std::shared_ptr<ui::Button>& button)
{
    view()->endEditing(true);
    if (!isOkInput())
        return;
    // Set only after the input has passed, so a refusal leaves the caption alone. Both outcomes in
    // passwordReset() replace this text.
    button->setTitle(localized("发送中..."));
    // The service reads the new password as typed; the request layer keeps it out of the logs.
    const base::Json parameters = {{"phone", phoneNumber_->text()}, {"app_kind", QuilTools::getApp_kind()},
        {"new_pwd", password_->text()}, {"is_self", "yes"}, {"sms_code", smsPassword_->text()}};
    accountrequests::send(requestScope(), accountrequests::ResetPassword{parameters},
        [this](const ActionResult<ActionNone>& result) { passwordReset(result); });
}

void KRRetrievePassword::passwordReset(const ActionResult<ActionNone>& result)
{
    if (result.isDone()) {
        sendBtn_->setTitle(localized("找回密码成功"));
        authTimer_.stop();
        // The callback holds a bare this and fires 1.5 seconds later, when the page may already
        // have been closed by hand; the scope's guard ties it to the page's lifetime.
        base::after(kLeaveDelay, requestScope().guard([this] { back(); }));
        return;
    }
    // A transport failure says so too, rather than leaving "发送中..." for good.
    BrintUtil::showMsg(failureText(result), localized("失败"));
    sendBtn_->setTitle(localized(kRestTitle));
}

void KRRetrievePassword::clickDisplayPwdBtn(const std::shared_ptr<ui::Button>& button)
{
    AccountFlow::toggleSecureEntry(*button, *password_);
}

// Over the payment sheet the page has its own navigation controller, so that whole controller is
// dismissed and the trade window is told to show its page again. Otherwise the page was pushed and
// is popped, with the bar hidden first because the login page underneath runs without one. Outside
// a navigation controller nothing happens.
void KRRetrievePassword::back()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (keyWindow_) {
        navigation->dismissViewController(true);
        HNPTradeWindow::shareWindow()->showNoDellocVc();
        return;
    }
    navigation->setNavigationBarHidden(true, false);
    navigation->popViewController(true);
}

bool KRRetrievePassword::textFieldShouldReturn(ui::TextField& field)
{
    // Return closes the keyboard for the code and password fields; the phone field does nothing of
    // its own here, though true is returned for it as well.
    if (&field == smsPassword_.get() || &field == password_.get())
        field.endEditing(true);
    return true;
}

void KRRetrievePassword::touchesBegan(const ui::Touch&)
{
    for (const auto& text : {phoneNumber_, smsPassword_, password_})
        text->endEditing(true);
}
