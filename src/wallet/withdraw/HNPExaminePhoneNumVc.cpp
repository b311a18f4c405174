/*
 * Runs the two binding pages, phone and Alipay, and the SMS code row they share. The phone page
 * checks number and code, sends them to the community or the wallet service as `otherJump` says,
 * then stores the phone and either returns to the profile or opens the Alipay page with the code.
 * The Alipay page binds an account with that code, or with one typed in its own row, and opens the
 * withdraw form. A code request goes through sending and then answered, which frees the button or
 * starts the count; the pages stop and resume that count as they disappear and appear.
 */
#include "wallet/withdraw/HNPExaminePhoneNumVc.h"

#include "wallet/payment/WalletActions.h"
#include "wallet/withdraw/WithdrawRequests.h"
#include "wallet/withdraw/WithdrawScreens.h"

#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/Utf16.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

const ui::Color kBindGreen = ui::Color::rgb(63, 192, 0);
const ui::Color kBindText = ui::Color::rgb(35, 35, 35);

// The look common to the phone, code and Alipay fields; the keyboard type is left to the caller,
// as the Alipay account is not limited to digits.
std::shared_ptr<ui::TextField> bindField(ui::Rect frame, const std::string& placeholder)
{
    auto text = std::make_shared<ui::TextField>(frame);
    text->setPlaceholder(placeholder);
    text->setFont(gfx::Font::systemFont(15));
    text->textColor = kBindText;
    text->setTintColor(text->textColor);
    return text;
}

std::shared_ptr<ui::Button> bindSubmitButton(const std::string& title, ui::Rect frame)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::white(1));
    button->setBackgroundColor(kBindGreen);
    button->titleLabel()->setFont(gfx::Font::systemFont(16));
    button->setCornerRadius(4);
    button->setClipsToBounds(true);
    return button;
}

std::shared_ptr<ui::Button> smsCodeButton(ui::Rect frame)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, frame);
    button->setTitle(QLLocalizable::localizedString("获取验证码"));
    button->setTitleColor(ui::Color::white(1));
    button->setBackgroundColor(kBindGreen);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    button->setCornerRadius(3);
    button->setClipsToBounds(true);
    return button;
}

// A code sent: the button counts down, outlined.
void startCountdown(ui::Button& button)
{
    button.setTitle(localized(smscountdown::kFirstTitle));
    button.setTitleColor(kBindGreen);
    button.setBackgroundColor(ui::Color::white(1));
    button.setBorderWidth(1);
    button.setBorderColor(kBindGreen);
}

// The count is over: the button takes a tap for a new code (its green border stays).
void readyAgain(ui::Button& button)
{
    // Taps have been off since sending() and stay off through the whole count; this is where they
    // come back after a code was sent.
    button.setUserInteractionEnabled(true);
    button.setTitleColor(ui::Color::white(1));
    button.setBackgroundColor(kBindGreen);
    button.setTitle(QLLocalizable::localizedString("重新获取验证码"));
}

// Compares bytes, so only ASCII digits pass. "123６" with a full-width 6 is six bytes long in UTF-8
// and gets past the size test, but fails in the loop. "012345" passes, as the code stays text and
// keeps its leading zero.
bool isSixDigitCode(const std::string& text)
{
    if (text.size() != 6)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// What an alert says of a request that was not done; `own` for a refusal that gives no reason.
template <typename Data>
std::string bindRefusalText(const ActionResult<Data>& result, const char* own = textKey("绑定失败"))
{
    // A Failed outcome shows the busy text whatever message came with it; any other outcome that
    // is not done shows the message, or `own`.
    return result.outcome() == ActionOutcome::Failed ? localized(withdrawactions::kBusyText)
                                                     : walletactions::refusalText(result.message(), own);
}

} // namespace

// The frames assume a first row of 50 and a separator of 1 above. On a page 375 wide the field
// spans 15 to 250 and the button 260 to 360; both are centred at 76 down.
void SmsCodeRow::build(ui::View& rows, double width, std::function<void()> ask)
{
    field_ = bindField({15, 54, width - 30 - 110, 44}, localized("请输入验证码"));
    field_->keyboardType = ui::KeyboardType::NumberPad;
    rows.addSubview(field_);
    button_ = smsCodeButton({width - 15 - 100, 61, 100, 30});
    button_->addTarget(ui::TouchUpInside, [ask = std::move(ask)](ui::Control&) { ask(); });
    rows.addSubview(button_);
}

void SmsCodeRow::sending()
{
    button_->setUserInteractionEnabled(false);
}

// Only a refusal turns taps on again here. After a success the button stays off until the count
// ends, so no second code can be asked for meanwhile.
void SmsCodeRow::answered(const ActionResult<ActionNone>& result)
{
    if (!result.isDone()) {
        button_->setUserInteractionEnabled(true);
        BrintUtil::showMsg("", bindRefusalText(result, textKey("验证码发送失败")));
        return;
    }
    startCountdown(*button_);
    // The callback holds a plain pointer to the button. countdown_ is declared after button_ and
    // so is destroyed before it; keep that order of the members.
    countdown_.start(*button_, [button = button_.get()] { readyAgain(*button); });
    field_->becomeFirstResponder();
}

void SmsCodeRow::stop()
{
    countdown_.stop();
}

// Pages call this on each appearance, also the first, when no count was started, and on an Alipay
// page that never built the row.
void SmsCodeRow::resume()
{
    countdown_.resume();
}

// The text is taken as typed, without trimming: "12345 " has six characters but is turned down for
// the space.
std::optional<std::string> SmsCodeRow::typedCode(ui::ViewController& page) const
{
    const std::string code = field_->text();
    if (code.empty()) {
        Praise::hudShowTextOnly(localized("请输入验证码"), page.sharedController());
        return std::nullopt;
    }
    if (!isSixDigitCode(code)) {
        Praise::hudShowTextOnly(localized("验证码不正确"), page.sharedController());
        return std::nullopt;
    }
    return code;
}

HNPExaminePhoneNumVc::HNPExaminePhoneNumVc(Params params)
    : params_(std::move(params))
{
}

void HNPExaminePhoneNumVc::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    const double W = ui::Screen::main().bounds().width();
    auto page = view();
    navigationItem().setTitleView(
        QuilTools::getNavTitleView(QLLocalizable::localizedString("验证手机号码"), 0.5, 200));
    page->setBackgroundColor(ui::Color::rgb(239, 239, 239));

    auto rows = std::make_shared<ui::View>(ui::Rect{0, 20, W, 101});
    rows->setBackgroundColor(ui::Color::white(1));
    // Behind a number filled in for the member: the row looks locked.
    bgView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, 50});
    bgView_->setBackgroundColor(ui::Color::rgb(246, 246, 246));
    bgView_->setHidden(true);
    // Added before the separator and the field so that it lies behind them.
    rows->addSubview(bgView_);
    sepView_ = std::make_shared<ui::View>(ui::Rect{15, 50, W - 15, 1});
    sepView_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    rows->addSubview(sepView_);
    phoneNumTextField_ = bindField({15, 3, W - 30, 44}, localized("请输入手机号码"));
    phoneNumTextField_->keyboardType = ui::KeyboardType::NumberPad;
    phoneNumTextField_->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    rows->addSubview(phoneNumTextField_);
    code_.build(*rows, W, requestScope().guard([this] { getSmsCodeBtnClick(); }));
    page->addSubview(rows);

    commintBtn_ = bindSubmitButton(localized("确定"), {12, 145, W - 24, 48});
    commintBtn_->addTarget(
        ui::TouchUpInside, requestScope().guard([this](ui::Control&) { commintBtnClick(); }));
    page->addSubview(commintBtn_);

    // The length is counted in UTF-16 units and is the only test here; a shorter number leaves the
    // field empty and editable. Whether it is a phone number is checked later, before each
    // request, for a filled-in number as for a typed one.
    if (params_.verityPhoneNumberJump && base::utf16Length(params_.verityPhoneNumber) >= 11) {
        phoneNumTextField_->setText(params_.verityPhoneNumber);
        phoneNumTextField_->setEnabled(false);
        phoneNumTextField_->clearButtonMode = ui::TextFieldViewMode::Never;
        bgView_->setHidden(false);
        sepView_->setHidden(true);
    }
    phoneNumTextField_->becomeFirstResponder();
}

void HNPExaminePhoneNumVc::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    code_.resume();
}

void HNPExaminePhoneNumVc::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    code_.stop();
}

void HNPExaminePhoneNumVc::touchesBegan(const ui::Touch&)
{
    view()->endEditing(true);
}

// Only the number is needed to ask for a code. `otherJump` picks the service, and both requests
// report to the same handler, so the row behaves alike in either variant.
void HNPExaminePhoneNumVc::getSmsCodeBtnClick()
{
    const std::string phone = phoneNumTextField_->text();
    if (!QuilTools::isPhoneNumber(phone)) {
        Praise::hudShowTextOnly(QLLocalizable::localizedString("请输入正确的手机号码"), sharedController());
        return;
    }
    auto answered = [this](const ActionResult<ActionNone>& result) { code_.answered(result); };
    if (params_.otherJump) {
        code_.sending();
        ActionRequest::send(requestScope(), withdrawactions::CommunityCode{phone}, answered);
        return;
    }
    auto request = withdrawactions::WalletCode::of(phone);
    // Leaves before sending(): with no request there would be no answer to turn the button on
    // again.
    if (!request)
        return;
    code_.sending();
    ActionRequest::send(requestScope(), *request, answered);
}

void HNPExaminePhoneNumVc::commintBtnClick()
{
    view()->endEditing(true);
    sendRequest();
}

// Checks the phone first and the code second, stopping at the first that fails, so the member sees
// one notice at a time. The button is switched off only once a request exists, because only an
// answer switches it on again.
void HNPExaminePhoneNumVc::sendRequest()
{
    const std::string phone = phoneNumTextField_->text();
    if (!QuilTools::isPhoneNumber(phone)) {
        Praise::hudShowTextOnly(localized("请输入正确的手机号码"), sharedController());
        return;
    }
    const std::optional<std::string> code = code_.typedCode(*this);
    if (!code)
        return;
    // Phone and code are copied into the handler: the fields can still be edited while the request
    // runs, and bound() must get the values that were sent.
    auto answered = [this, phone, code = *code](const ActionResult<ActionNone>& result) {
        // Comes before the outcome is looked at, so the button works again after a refusal and
        // also when the member comes back from the Alipay page.
        commintBtn_->setEnabled(true);
        if (!result.isDone()) {
            BrintUtil::showMsg("", bindRefusalText(result));
            return;
        }
        bound(phone, code);
    };
    // One binding at a time: the button rests while its request runs.
    if (params_.otherJump) {
        if (auto request = withdrawactions::VerifyPhone::of(*code, phone)) {
            commintBtn_->setEnabled(false);
            ActionRequest::send(requestScope(), *request, answered);
        }
        return;
    }
    if (auto request = withdrawactions::BindPhone::of(*code, phone)) {
        commintBtn_->setEnabled(false);
        ActionRequest::send(requestScope(), *request, answered);
    }
}

// The phone is written first and the store read after it, so the object saved back already holds
// the new number; reading earlier would save the old one again. False when either write fails.
bool HNPExaminePhoneNumVc::storePhone(const std::string& phone)
{
    SQLDataBase store;
    if (!store.updateValue(phone, "phone"))
        return false;
    base::Json session = store.query().value_or(base::Json::object());
    // A key can be set only on an object, so a stored value of another kind gives way to an empty
    // one.
    if (!session.is_object())
        session = base::Json::object();
    session["verified"] = "1";
    return store.save(session);
}

void HNPExaminePhoneNumVc::bound(const std::string& phone, const std::string& code)
{
    storePhone(phone);
    if (!params_.otherJump) {
        HNPAddAliPayVc::Params alipayParams;
        alipayParams.code = code;
        alipayParams.phoneNumber = phone;
        alipayParams.sum = params_.sum;
        alipayParams.currency_id = params_.currency_id;
        alipayParams.currency_type = params_.currency_type;
        auto alipay = std::make_shared<HNPAddAliPayVc>(std::move(alipayParams));
        if (auto navigation = navigationController())
            navigation->pushViewController(alipay, true);
        return;
    }
    Praise::hudShowTextOnly(localized("手机号绑定成功"), sharedController());
    base::after(kReturnDelay, requestScope().guard([this] { returnToProfile(); }));
}

// The navigation is looked up when the delay has run out, not when it starts; if the page has none
// by then, nothing happens.
void HNPExaminePhoneNumVc::returnToProfile()
{
    if (auto navigation = navigationController())
        ScreenRouter::popToScreen(navigation, routes::kMyProfile);
}

// The Alipay page.

HNPAddAliPayVc::HNPAddAliPayVc(Params params)
    : params_(std::move(params))
{
}

// The layout hangs on whether a code was handed over. With one, the white block is 50 high and
// ends at 70, the hint starts at 78 and the button at 120. Without one, the block is 101 high (two
// rows of 50 and the separator) and ends at 121, which moves them to 129 and 171.
void HNPAddAliPayVc::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    const double W = ui::Screen::main().bounds().width();
    auto page = view();
    navigationItem().setTitleView(QuilTools::getNavTitleView(localized("绑定支付宝"), 0.5, 200));
    page->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    // Without a code handed over, a second row takes the one sent to the bound phone.
    const bool asksCode = !params_.code.has_value();
    auto rows = std::make_shared<ui::View>(ui::Rect{0, 20, W, asksCode ? 101.0 : 50.0});
    rows->setBackgroundColor(ui::Color::white(1));
    auto caption = std::make_shared<ui::Label>(ui::Rect{15, 15, 80, 20});
    caption->setFont(gfx::Font::systemFont(15));
    caption->setTextColor(kBindText);
    caption->setText(localized("支付宝"));
    rows->addSubview(caption);
    // Starts where the caption ends, 15 + 80 = 95, and keeps 15 free on the right: 95 to 360 on a
    // page 375 wide.
    inputTextField_ = bindField({95, 3, W - 110, 44}, localized("请输入支付宝账号"));
    rows->addSubview(inputTextField_);
    if (asksCode) {
        auto separator = std::make_shared<ui::View>(ui::Rect{15, 50, W - 15, 1});
        separator->setBackgroundColor(ui::Color::rgb(230, 230, 230));
        rows->addSubview(separator);
        // The only place this page builds its row; otherwise the row's field and button remain
        // null.
        code_.build(*rows, W, requestScope().guard([this] { getSmsCodeBtnClick(); }));
    }
    page->addSubview(rows);
    const double below = rows->frame().maxY();
    auto hint = std::make_shared<ui::Label>(ui::Rect{15, below + 8, W - 30, 18});
    hint->setFont(gfx::Font::systemFont(12));
    hint->setTextColor(ui::Color::rgb(153, 153, 153));
    hint->setText(localized("提现将转入此支付宝账号，请仔细核对"));
    page->addSubview(hint);
    submintBtn_ = bindSubmitButton(localized("提交"), {12, below + 50, W - 24, 48});
    submintBtn_->addTarget(
        ui::TouchUpInside, requestScope().guard([this](ui::Control&) { submintBtnClick(); }));
    page->addSubview(submintBtn_);
}

void HNPAddAliPayVc::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    code_.resume();
}

void HNPAddAliPayVc::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    code_.stop();
}

void HNPAddAliPayVc::touchesBegan(const ui::Touch&)
{
    view()->endEditing(true);
}

void HNPAddAliPayVc::getSmsCodeBtnClick()
{
    // Without a built row there is no button, and sending() would go through a null pointer.
    if (!code_.button())
        return;
    // The same wallet code the phone was bound with, to the phone the wallet holds.
    auto request = withdrawactions::WalletCode::of(params_.phoneNumber);
    if (!request)
        return;
    code_.sending();
    ActionRequest::send(
        requestScope(), *request, [this](const ActionResult<ActionNone>& result) { code_.answered(result); });
}

// A code handed over goes first and is not checked again, as the phone page had it through
// typedCode already. The row is touched only when there is none, which is the case in which
// viewDidLoad built it.
std::optional<std::string> HNPAddAliPayVc::bindingCode()
{
    if (params_.code)
        return params_.code;
    return code_.typedCode(*this);
}

// The account is checked before the code, so with both missing only the account's notice shows.
void HNPAddAliPayVc::submintBtnClick()
{
    view()->endEditing(true);
    const std::string account = inputTextField_->text();
    if (account.empty()) {
        Praise::hudShowTextOnly(localized("请输入支付宝账号"), sharedController());
        return;
    }
    if (std::optional<std::string> code = bindingCode())
        bindAlipay(*code, account);
}

// Uses the phone the page was opened with; the member cannot change it here. As on the phone page,
// the button rests only while a request is really under way.
void HNPAddAliPayVc::bindAlipay(const std::string& code, const std::string& account)
{
    auto request = withdrawactions::BindAlipay::of(code, params_.phoneNumber, account);
    if (!request)
        return;
    submintBtn_->setEnabled(false);
    // The account is copied so that the form gets the one that was bound, even if the field was
    // edited before the answer came.
    ActionRequest::send(requestScope(), *request, [this, account](const ActionResult<ActionNone>& result) {
        submintBtn_->setEnabled(true);
        if (!result.isDone()) {
            BrintUtil::showMsg("", bindRefusalText(result));
            return;
        }
        // Phone, sum and currency pass through from this page's own parameters unchanged; only the
        // account is new.
        TRMDepositProViewController::Params formParams;
        formParams.phoneNum = params_.phoneNumber;
        formParams.sum = params_.sum;
        formParams.alipay = account;
        formParams.currency_id = params_.currency_id;
        formParams.currency_type = params_.currency_type;
        auto form = std::make_shared<TRMDepositProViewController>(std::move(formParams));
        if (auto navigation = navigationController())
            navigation->pushViewController(form, true);
    });
}
