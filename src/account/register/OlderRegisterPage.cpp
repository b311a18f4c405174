/*
 * Runs the registration sequence for the pages that derive from it. buildScene() creates the
 * controls through slots pointing at the page's own members; registerAction() asks the derived
 * page's isOkInput() and hands over to registerWith(), whose answer arrives in registered(). A
 * success there starts login(), a second request that reads the phone and password fields again,
 * so they must still hold what was registered. The SMS path runs beside it, from the alert's
 * answer through requestAuthCode() to the countdown, which stops on success or when the page
 * disappears.
 */
#include "account/register/OlderRegisterPage.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/Utf16.h"
#include "core/app/NotifyNames.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/site/KRVUserAgreementVC.h"

namespace {

// Key of the button title put back after a refused registration, so it goes through localized()
// like the other titles.
constexpr const char* kFailedTitle = "注册账号";

} // namespace

OlderRegisterPage::OlderRegisterPage(bool codeBuilt)
    : codeBuilt_(codeBuilt)
    , authTimer_(codeBuilt)
{
}

void OlderRegisterPage::viewWillDisappear(bool)
{
    authTimer_.stop();
}

// The whole list is built before the call, so every condition is evaluated even when an earlier
// one fails. A condition must therefore not rely on a preceding one to guard it; only the notice
// stops at the first failure.
bool OlderRegisterPage::allHold(std::initializer_list<Check> checks)
{
    for (const auto& check : checks) {
        if (!check.holds) {
            AccountFlow::showNotice(check.refusal);
            return false;
        }
    }
    return true;
}

// Strictly longer, counted in UTF-16 units: with `characters` 5, "abcde" fails and "abcdef" holds.
// A field the page does not have counts as not long enough.
bool OlderRegisterPage::longerThan(const std::shared_ptr<ui::TextField>& field, size_t characters)
{
    return field && base::utf16Length(field->text()) > characters;
}

bool OlderRegisterPage::phoneLongEnough() const
{
    return AccountFlow::phoneLongEnough(textOf(phoneField_));
}

// Index 0 confirms; every other index counts as a cancel, which is recorded only on the pages made
// in code.
void OlderRegisterPage::clickedButtonAtIndex(ui::AlertView&, long buttonIndex)
{
    if (buttonIndex == 0)
        requestAuthCode();
    else if (codeBuilt_)
        AccountFlow::recordRegisterEvent("CANCEL");
}

// The phone is read when the alert is answered. The countdown starts from the callback rather than
// at the tap, so the button is left alone until the request has been accepted.
void OlderRegisterPage::requestAuthCode()
{
    AccountFlow::requestClientSms(requestScope(), textOf(phoneField_), [this] { authTimer_.start(codeButton_); });
}

// Checks nothing itself: registerAction() calls it only after isOkInput() has agreed.
void OlderRegisterPage::registerWith(const std::shared_ptr<ui::Button>& button)
{
    button->setTitle(localized("注册账号中..."));
    AccountFlow::RegistrationForm form{textOf(phoneField_), textOf(nameField_), textOf(passwordField_), {}};
    // Without a code field smsCode stays unset, which is different from a code field left empty.
    if (codeField_)
        form.smsCode = codeField_->text();
    // The callback holds the button itself, so the title is later changed on the very button that
    // was tapped.
    accountrequests::send(requestScope(),
        accountrequests::Register{ApiUrl::registerUrlStr(), AccountFlow::registrationRecord(form)},
        [this, button](const ActionResult<base::Json>& result) { registered(result, button); });
}

void OlderRegisterPage::registered(const ActionResult<base::Json>& result, const std::shared_ptr<ui::Button>& button)
{
    if (!result.isDone()) {
        AccountFlow::showFailure(localized("注册失败"), result);
        button->setTitle(localized(kFailedTitle));
        if (codeBuilt_)
            AccountFlow::recordRegisterEvent("FAIL");
        return;
    }
    // Observers get the registration's reply, and get it before the login request is sent.
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus, {}, result.data());
    // login() only sends its request, so the title, the countdown stop and the event below report
    // the registration and do not wait for the login's outcome.
    login();
    button->setTitle(localized("注册账号成功"));
    authTimer_.stop();
    if (codeBuilt_)
        AccountFlow::recordRegisterEvent("SUCCESS");
}

void OlderRegisterPage::login()
{
    // The service reads the password as typed here.
    const base::Json parameters = {{"user", textOf(phoneField_)}, {"pwd", textOf(passwordField_)},
        {"app_kind", QuilTools::getApp_kind()}};
    accountrequests::send(requestScope(), accountrequests::LogInAfterRegistering{ApiUrl::loginUrlStr(), parameters},
        [this](const ActionResult<base::Json>& result) {
            // Anything but "ret" 1 leaves the member registered but not logged in, without a word.
            if (!result.isDone())
                return;
            // Stored before the flow closes, so the login is in place by the time the page goes.
            // Without a navigation controller it is stored all the same and the page stays.
            AccountFlow::storeLogin(result.data());
            if (auto navigation = navigationController())
                navigation->dismissViewController(true);
        });
}

// `fields` must contain the slot of passwordField_, because its frame is used below to place the
// show button. The order of the list is the order on screen.
void OlderRegisterPage::buildScene(const std::vector<SceneField>& fields, const std::string& registerTitle)
{
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    navigationItem().setTitle(QLLocalizable::localizedString("注册"));
    const double W = ui::Screen::main().size().width;
    view()->setBackgroundColor(ui::Color::rgb(242, 242, 242));
    // The page owns these controls and they own their handlers, so a strong pointer in a handler
    // would keep the page alive in a cycle.
    const auto weak = weakAs<OlderRegisterPage>();

    // Each field is 44 high with a gap of 10. Four fields start at 84, 138, 192 and 246 and leave
    // y at 300, which puts the register button at 320 and the agreement line at 374.
    double y = 84;
    for (const auto& field : fields) {
        *field.slot
            = AccountFlow::formField({20, y, W - 40, 44}, QLLocalizable::localizedString(field.placeholder));
        (*field.slot)->setDelegate(weak);
        view()->addSubview(*field.slot);
        y += 54;
    }
    passwordField_->secureTextEntry = true;
    // The show button covers the last 44 points of the password field: on a screen 320 wide the
    // field ends at 300 and the button spans 256 to 300.
    const ui::Rect password = passwordField_->frame();
    displayPwdBtn_ = ui::Button::make(ui::ButtonType::Custom, {password.maxX() - 44, password.y(), 44, 44});
    displayPwdBtn_->setBackgroundImage(AccountFlow::image("secure_ico.png"));
    displayPwdBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto page = weak.lock())
            page->clickDisplayPwdBtn(std::static_pointer_cast<ui::Button>(sender.shared_from_this()));
    });
    view()->addSubview(displayPwdBtn_);

    registBtn_ = ui::Button::make(ui::ButtonType::Custom, {20, y + 20, W - 40, 44});
    registBtn_->setBackgroundColor(Tint::themeColorOrDefault());
    registBtn_->setTitleColor(ui::Color::rgb(255, 255, 255));
    registBtn_->setTitleColor(ui::Color::rgb(0, 0, 0), ui::StateHighlighted);
    registBtn_->setCornerRadius(2);
    registBtn_->setClipsToBounds(true);
    registBtn_->setTitle(QLLocalizable::localizedString(registerTitle));
    registBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto page = weak.lock())
            page->registerAction(std::static_pointer_cast<ui::Button>(sender.shared_from_this()));
    });
    view()->addSubview(registBtn_);
    addAgreementLine(registBtn_->frame().maxY() + 10);
}

void OlderRegisterPage::registerAction(const std::shared_ptr<ui::Button>& button)
{
    view()->endEditing(true);
    // isOkInput() shows its own notice, so a refusal needs nothing more here.
    if (isOkInput())
        registerWith(button);
}

void OlderRegisterPage::clickDisplayPwdBtn(const std::shared_ptr<ui::Button>& button)
{
    AccountFlow::toggleSecureEntry(*button, *passwordField_);
}

void OlderRegisterPage::touchesBegan(const ui::Touch&)
{
    view()->endEditing(true);
}

void OlderRegisterPage::addAgreementLine(double y)
{
    const std::string address = base::Bundle::main().infoString("userPrivacy_url");
    // A prefix test, so "https" passes too and an empty value does not. The address only decides
    // whether the line is shown; it is not handed to the agreement page.
    const bool shown = address.rfind("http", 0) == 0;
    const double W = ui::Screen::main().size().width;

    agreementLab_ = std::make_shared<ui::Label>(ui::Rect{20, y, 0, 30});
    agreementLab_->setText(QLLocalizable::localizedString("我已阅读并同意"));
    agreementLab_->setFont(gfx::Font::systemFont(13));
    agreementLab_->setTextColor(ui::Color::rgb(128, 128, 128));
    // Measured once text and font are set; the frame then keeps the measured width with a fixed
    // height of 30, so the button can begin exactly where the label ends.
    agreementLab_->sizeToFit();
    agreementLab_->setFrame({20, y, agreementLab_->frame().width(), 30});
    // Hidden rather than left out, so agreementLab() and agreementBtn() return real controls after
    // buildScene() in either case.
    agreementLab_->setHidden(!shown);
    view()->addSubview(agreementLab_);

    const double x = agreementLab_->frame().maxX();
    // Fills the rest of the line up to a right margin of 20: at W 320 with the label ending at
    // 111, the width is 189.
    agreementBtn_ = ui::Button::make(ui::ButtonType::Custom, {x, y, W - 20 - x, 30});
    agreementBtn_->setTitle("《" + base::Bundle::main().infoString("app_name")
        + QLLocalizable::localizedString("用户协议") + "》");
    agreementBtn_->titleLabel()->setFont(gfx::Font::systemFont(13));
    agreementBtn_->setTitleColor(Tint::themeColorOrDefault());
    agreementBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    agreementBtn_->setHidden(!shown);
    const std::weak_ptr<ui::ViewController> weak = sharedController();
    agreementBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            ScreenRouter::shared().open(KRVUserAgreementVC::kIdentifier, {}, page,
                page->navigationController() ? ScreenRouter::How::Push : ScreenRouter::How::Present);
    });
    view()->addSubview(agreementBtn_);
}
