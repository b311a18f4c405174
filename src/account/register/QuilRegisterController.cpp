/*
 * Builds the registration form in code and carries a new member from the typed input to a stored
 * login. One flag, read before the page is built, decides whether a code row exists, and the later
 * checks rely on the two agreeing. The register button leads through isOkInput() and the
 * preparation of the parameters to the request; registered() handles its answer and starts
 * login(), which on success opens the follow guide. The code button takes a separate path: an
 * alert, then requestAuthCode(), then the countdown. Both requests read the cells directly, so the
 * text fields are the only store of the input.
 */
#include "account/register/QuilRegisterController.h"

#include "account/login/NewLoginContoller.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/NotificationCenter.h"
#include "base/Utf16.h"
#include "core/app/KRAppSetting.h"
#include "core/app/NotifyNames.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/Analytics.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"

#include <algorithm>

namespace {

const ui::Color kRegisterPageGrey = ui::Color::rgb(242, 242, 242);
// The register button's title at rest, set when it is built and put back whenever a registration
// does not go through.
constexpr const char* kRegisterRestTitle = "注册账号";

// A row across the full screen width and 40 high; buildPage() derives the position of each next
// row from the bottom of the one before.
std::shared_ptr<LoginViewCell> row(double y, const std::string& placeholder)
{
    auto cell = std::make_shared<LoginViewCell>(ui::Rect{0, y, ui::Screen::main().size().width, 40});
    cell->inputTextField()->setPlaceholder(placeholder);
    return cell;
}

} // namespace

// Does nothing without a controller or when that controller has no navigation controller, since
// the page can only be pushed.
void QuilRegisterController::toRegisterWithVC(const std::shared_ptr<ui::ViewController>& controller)
{
    auto navigation = controller ? controller->navigationController() : nullptr;
    if (!navigation)
        return;
    auto page = std::make_shared<QuilRegisterController>();
    // Has to be set before the push, which is when it is looked at.
    page->hidesBottomBarWhenPushed = true;
    navigation->setNavigationBarHidden(true, true);
    navigation->pushViewController(page, true);
}

std::weak_ptr<QuilRegisterController> QuilRegisterController::weakSelf()
{
    return sharedAs<QuilRegisterController>();
}

void QuilRegisterController::viewDidLoad()
{
    // Read once, before buildPage(). codeViewCell_ exists exactly when openSMS_ is true, so
    // changing the flag after the build would let isOkInput() and clickRegsBtn() use a null cell.
    openSMS_ = KRAppSetting::standardSetting()->isOpenValidateCode;
    buildPage();
}

void QuilRegisterController::buildPage()
{
    const auto self = sharedAs<QuilRegisterController>();
    // For the handlers: the page owns the controls, so they must not own the page in return.
    const auto weak = weakSelf();
    const gfx::Size screen = ui::Screen::main().size();
    const double W = screen.width;
    const double H = screen.height;
    auto page = view();
    page->setBackgroundColor(kRegisterPageGrey);

    auto icon = AccountFlow::addPageHead(
        *page, {{15, 30, 36, 36}, wire("3.0-返回副本@2x.png"), {0, 0, 22, 22}, 95, 80}, [weak] {
            if (auto page = weak.lock())
                page->closePageBtn();
        });

    // The form scrolls below the head, which stays: with the keyboard up, the field edited and the
    // button under it, then the way to the login page, come out from under the keyboard.
    const double formTop = icon->frame().maxY();
    auto form = std::make_shared<ui::ScrollView>(ui::Rect{0, formTop, W, H - formTop});
    form->setContentSize({W, H - formTop});
    form->showsVerticalScrollIndicator = false;
    form->accessibilityIdentifier = "register-form";
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto page = weak.lock())
            page->view()->endEditing(true);
    });
    // Lets a tap close the keyboard and still reach the button or field under it.
    tap->cancelsTouchesInView = false;
    form->addGestureRecognizer(tap);
    page->addSubview(form);
    // The view hierarchy owns the form, the box and the register button. The members only watch
    // them, so their accessors return null once the views are gone.
    form_ = form;

    const double top = 40;
    auto box = std::make_shared<ui::ImageView>(AccountFlow::image("Sign_Box.png"));
    // Sized to the rows, which are 40 high with gaps of 8: four rows take 184 of the 200, three
    // take 136 of the 150.
    box->setFrame({37.5, top, W - 75, openSMS_ ? 200.0 : 150.0});
    box->setUserInteractionEnabled(true);
    form->addSubview(box);
    box_ = box;

    phoneViewCell_ = row(top, "");
    phoneViewCell_->setPlaceHodler(localized("请输入您的手机号码"));
    phoneViewCell_->inputTextField()->keyboardType = ui::KeyboardType::NumberPad;
    codeBtn_ = ui::Button::make(ui::ButtonType::Custom,
        AccountFlow::captionedFrame(localized("验证码"), gfx::Font::systemFont(12), W - 62.5, 13, 57, 25));
    codeBtn_->setCornerRadius(2);
    codeBtn_->setTitle(localized("验证码"));
    codeBtn_->titleLabel()->setFont(gfx::Font::systemFont(12));
    codeBtn_->setTitleColor(ui::Color::rgb(255, 255, 255));
    codeBtn_->setBackgroundColor(Tint::themeColorOrDefault());
    // The button is made in either case and merely hidden without SMS, so codeBtn_ is not null
    // after the build.
    codeBtn_->setHidden(!openSMS_);
    codeBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->clickCodeBtn();
    });
    phoneViewCell_->addSubview(codeBtn_);
    // The field ends before the button, which grows leftwards for a longer caption.
    if (openSMS_) {
        const auto& field = phoneViewCell_->inputTextField();
        ui::Rect frame = field->frame();
        // Only ever shortens the field, leaving 6 points before the button. With the field at x 50
        // and 250 wide and the button at 257.5, the width becomes 201.5.
        frame.size.width = std::min(frame.width(), codeBtn_->frame().minX() - 6 - frame.minX());
        field->setFrame(frame);
    }
    form->addSubview(phoneViewCell_);

    // Carries the bottom of the last row, so the nickname moves up when there is no code row. With
    // it the rows start at 40, 88, 136 and 184 and the register button at 257; without it they
    // start at 40, 88 and 136 and the button at 209.
    double previousBottom = phoneViewCell_->frame().maxY();
    if (openSMS_) {
        codeViewCell_ = row(previousBottom + 8, localized("请输入验证码"));
        codeViewCell_->inputTextField()->keyboardType = ui::KeyboardType::NumberPad;
        form->addSubview(codeViewCell_);
        previousBottom = codeViewCell_->frame().maxY();
    }
    nickNameViewCell_ = row(previousBottom + 8, localized("请设置您的个性昵称"));
    form->addSubview(nickNameViewCell_);
    passViewCell_ = row(nickNameViewCell_->frame().maxY() + 8, localized("请设置6位以上的密码"));
    passViewCell_->setIsPwd(true);
    form->addSubview(passViewCell_);
    for (const auto& cell : {phoneViewCell_, codeViewCell_, nickNameViewCell_, passViewCell_}) {
        // The code cell is null when no SMS code is asked for.
        if (cell)
            cell->inputTextField()->setDelegate(self);
    }

    auto enrol
        = ui::Button::make(ui::ButtonType::Custom, {37.5, passViewCell_->frame().maxY() + 33, W - 75, 40});
    enrol->setCornerRadius(4);
    enrol->setTitle(localized(kRegisterRestTitle));
    enrol->titleLabel()->setFont(gfx::Font::systemFont(15));
    enrol->setTitleColor(ui::Color::rgb(255, 255, 255));
    enrol->setBackgroundColor(Tint::themeColorOrDefault());
    enrol->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto page = weak.lock())
            page->clickRegsBtn(std::static_pointer_cast<ui::Button>(sender.shared_from_this()));
    });
    form->addSubview(enrol);
    registerBtn_ = enrol;

    // The form begins at formTop, so that is subtracted to place the button by the screen's bottom
    // edge. With H 667 and formTop 200 it sits at 432 in the form, 632 on the screen, and ends 5
    // points above the edge.
    auto toLogin = ui::Button::make(ui::ButtonType::Custom, {W / 2 - 100, H - 20 - 15 - formTop, 200, 30});
    toLogin->setTitle(localized("已有账号？马上登录>>"));
    toLogin->titleLabel()->setFont(gfx::Font::systemFont(12));
    toLogin->setTitleColor(ui::Color::rgb(183, 183, 183));
    toLogin->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->back();
    });
    form->addSubview(toLogin);
    // Comes last because it needs the filled form and both buttons.
    keyboardAvoidance_ = std::make_unique<uikit::KeyboardAvoidance>(form);
    keyboardAvoidance_->keepVisible({enrol, toLogin});
}

void QuilRegisterController::viewWillDisappear(bool)
{
    authTimer_.stop();
}

void QuilRegisterController::clickCodeBtn()
{
    const std::string phone = phoneViewCell_->inputTextField()->text();
    // The page is the alert's delegate, so the answer comes back through clickedButtonAtIndex();
    // no code is requested before that.
    if (AccountFlow::phoneLongEnough(phone))
        AccountFlow::confirmSendingCode(phone, weakSelf());
}

// Index 0 confirms; any other index is recorded as a cancel.
void QuilRegisterController::clickedButtonAtIndex(ui::AlertView&, long buttonIndex)
{
    if (buttonIndex == 0)
        requestAuthCode();
    else
        AccountFlow::recordRegisterEvent("CANCEL");
}

// Reads the phone field anew when the alert is answered, and starts the countdown only from the
// request's callback.
void QuilRegisterController::requestAuthCode()
{
    AccountFlow::requestClientSms(
        requestScope(), phoneViewCell_->inputTextField()->text(), [this] { authTimer_.start(codeBtn_); });
}

// Stops at the first failing check, so one notice is shown at a time, in the order of the rows.
bool QuilRegisterController::isOkInput()
{
    const std::string phone = phoneViewCell_->inputTextField()->text();
    // The length test must stay first: it rules out an empty text before front() is called. Eleven
    // characters starting with 1 pass, ten do not.
    if (base::utf16Length(phone) != 11 || phone.front() != '1') {
        AccountFlow::showNotice(localized("请输入正确的手机号码！"));
        return false;
    }
    // openSMS_ is tested first because there is no code cell to read without it.
    if (openSMS_ && base::utf16Length(codeViewCell_->inputTextField()->text()) < 6) {
        AccountFlow::showNotice(localized("请输入正确的验证码！"));
        return false;
    }
    if (nickNameViewCell_->inputTextField()->text().empty()) {
        AccountFlow::showNotice(localized("请输入昵称！"));
        return false;
    }
    // Counted in UTF-16 units: "abcde" is refused, "abcdef" is accepted.
    if (base::utf16Length(passViewCell_->inputTextField()->text()) <= 5) {
        AccountFlow::showNotice(localized("请设置6位以上的密码！"));
        return false;
    }
    return true;
}

void QuilRegisterController::clickRegsBtn(const std::shared_ptr<ui::Button>& button)
{
    if (!isOkInput())
        return;
    button->setTitle(localized("注册账号中..."));
    AccountFlow::RegistrationForm form{phoneViewCell_->inputTextField()->text(),
        nickNameViewCell_->inputTextField()->text(), passViewCell_->inputTextField()->text(), std::nullopt};
    // Left unset without SMS, so the record can tell "no code asked for" from an empty one.
    if (openSMS_)
        form.smsCode = codeViewCell_->inputTextField()->text();
    // Gives no value when the parameters could not be prepared. The title has already changed to
    // the progress text by then, so it is put back before returning.
    auto parameters
        = AccountFlow::encipheredOrRefuse(AccountFlow::registrationRecord(form), localized("注册失败"));
    if (!parameters) {
        button->setTitle(localized(kRegisterRestTitle));
        return;
    }
    // The callback runs after this method has returned, so it keeps its own copy of the parameters
    // and its own hold on the button.
    accountrequests::send(requestScope(), accountrequests::Register{ApiUrl::getNewRegistStr(), *parameters},
        [this, button, parameters = *parameters](const ActionResult<base::Json>& result) {
            // Called for every answer before registered() handles it, with the same parameters
            // that were sent.
            AccountFlow::reportTransportFailure(11586, "Register", parameters, result.error());
            registered(result, button);
        });
}

void QuilRegisterController::registered(
    const ActionResult<base::Json>& result, const std::shared_ptr<ui::Button>& button)
{
    if (!result.isDone()) {
        AccountFlow::showFailure(localized("注册失败"), result);
        button->setTitle(localized(kRegisterRestTitle));
        AccountFlow::recordRegisterEvent("FAIL");
        return;
    }
    // Observers are told with the registration's reply, ahead of the login request.
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus, {}, result.data());
    view()->endEditing(true);
    login();
    // Set right after the login request is sent, so it speaks for the registration alone; a login
    // that fails later does not change it.
    button->setTitle(localized("注册账号成功"));
    authTimer_.stop();
    AccountFlow::recordRegisterEvent("SUCCESS");
}

// Takes phone and password from the cells again, so they must be unchanged since the registration.
// If the parameters cannot be prepared nothing is sent, and the account stays registered without a
// login.
void QuilRegisterController::login()
{
    view()->endEditing(true);
    auto parameters = AccountFlow::encipheredOrRefuse(
        AccountFlow::appLoginRecord(
            phoneViewCell_->inputTextField()->text(), passViewCell_->inputTextField()->text()),
        localized("登录失败"));
    if (!parameters)
        return;
    accountrequests::send(requestScope(),
        accountrequests::LogInAfterRegistering{ApiUrl::newLoginAPPUrlStr(), *parameters},
        [this, parameters = *parameters](const ActionResult<base::Json>& result) {
            AccountFlow::reportTransportFailure(11585, "Login", parameters, result.error());
            // A refused login ends here: nothing is stored, no guide opens and the page stays as
            // it is.
            if (!result.isDone())
                return;
            // Stored before the guide is opened, so the guide starts with the login already in
            // place.
            AccountFlow::storeLogin(result.data());
            ScreenRouter::shared().open(
                kFollowGuide, base::Json::object(), sharedController(), ScreenRouter::How::Push);
        });
}

void QuilRegisterController::closePageBtn()
{
    AccountFlow::leave(sharedController());
}

// Returns to the page below this one, the one toRegisterWithVC() pushed from.
void QuilRegisterController::back()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void QuilRegisterController::toLoginPage()
{
    kits::Analytics::shared().event("click_event", {{"name", "TO_REGISTER"}});
    NewLoginContoller::tologinWithVC(sharedController());
}

// For touches that reach the page itself; the form closes the keyboard through its own tap
// recognizer.
void QuilRegisterController::touchesBegan(const ui::Touch&)
{
    view()->endEditing(true);
}
