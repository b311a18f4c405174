/*
 * Builds three pages of a withdrawal and leads from one to the next. The form checks the typed
 * amount against the balance and hands the rewritten text to the code page. That page has a code
 * sent, collects its digits, asks for the login password, and sends the withdrawal once the
 * password is accepted; a done reply opens the submitted page with the service's date. Each page
 * gets its data through `Params` when it is made. On the code page `sending_` is held from a
 * completed code until the answer or a cancel, so a second withdrawal cannot start meanwhile.
 */
#include "wallet/withdraw/WithdrawScreens.h"

#include "wallet/accounts/MyIntegralViewController.h"
#include "wallet/payment/WalletActions.h"
#include "wallet/withdraw/TRMDepRecordViewController.h"
#include "wallet/withdraw/WithdrawRequests.h"

#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/text/LabelSize.h"

#include "base/Text.h"
#include "base/Utf16.h"
#include "base/WholeNumber.h"
#include "kits/ProgressHUD.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>

namespace {

const ui::Color kWithdrawGrey = ui::Color::rgb(230, 230, 230);
const ui::Color kWithdrawGreen = ui::Color::rgb(63, 192, 0);
const ui::Color kWithdrawText = ui::Color::rgb(35, 35, 35);
const ui::Color kWithdrawGreyText = ui::Color::rgb(153, 153, 153);

// Without a `frame` the label has no size, and the caller must give it one, as the code page does
// for its prompt.
std::shared_ptr<ui::Label> withdrawLabel(
    const std::string& text, double size, ui::Color color, ui::Rect frame = {})
{
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(gfx::Font::systemFont(size));
    made->setTextColor(color);
    made->setText(text);
    return made;
}

std::shared_ptr<ui::Button> withdrawGreenButton(const std::string& title, ui::Rect frame)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::white(1));
    button->setBackgroundColor(kWithdrawGreen);
    button->setCornerRadius(2.5);
    button->setClipsToBounds(true);
    return button;
}

// A row's caption shows whole up to half the row ("To Alipay account"), a longer one shrinking; its
// value, right-aligned to the row's edge, starts where it did or after the caption.
void fitCaptionBeforeValue(ui::Label& caption, ui::Label& value, double rowWidth)
{
    // The caption is fitted first, as the value's start depends on where it ends. On a row 375
    // wide it may take (375 - 30) / 2 = 172.5. A caption ending at 130 moves a value from 115 to
    // 138 and leaves it 375 - 15 - 138 = 222 of width, so its right edge stays 15 from the row's
    // end.
    LabelSize::fitOneLine(caption, (rowWidth - 30) / 2);
    const ui::Rect frame = value.frame();
    const double x = std::max(frame.x(), caption.frame().maxX() + 8);
    value.setFrame({x, frame.y(), rowWidth - 15 - x, frame.height()});
}

} // namespace

std::shared_ptr<ui::View> withdrawTitleView(const std::string& title, double width)
{
    return QuilTools::getNavTitleView(title, 0, width);
}

// The withdraw form.

TRMDepositProViewController::TRMDepositProViewController(Params params)
    : params_(std::move(params))
{
}

// Widths follow the screen while heights are fixed: the cards cover 10 to 60 and 70 to 210, and
// the button starts at 234. `showBalance` runs near the end because it fills the balance label and
// shows the button beside it, which must both exist by then.
void TRMDepositProViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    const double W = ui::Screen::main().bounds().width();
    auto page = view();
    page->setBackgroundColor(kWithdrawGrey);
    navigationItem().setTitleView(withdrawTitleView(QLLocalizable::localizedString("余额提现"), 100));
    auto records = ui::Button::make();
    records->setTitle(QLLocalizable::localizedString("提现记录"));
    records->setTitleColor(kWithdrawText);
    records->titleLabel()->setFont(gfx::Font::systemFont(14));
    records->sizeToFit();
    // The handler captures a bare `this`, so it is registered through the page's request scope and
    // not directly; the other handlers of this page do the same.
    records->addTarget(ui::TouchUpInside, requestScope().guard([this](ui::Control&) { lookForRecord(); }));
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(records));

    auto accountCard = std::make_shared<ui::View>(ui::Rect{0, 10, W, 50});
    accountCard->setBackgroundColor(ui::Color::white(1));
    auto accountCaption = withdrawLabel(localized("到账支付宝"), 15, kWithdrawText, {15, 15, 100, 20});
    accountCard->addSubview(accountCaption);
    // Only the label gets the account through `hideSomeMidStr`; `params_.alipay` stays whole and
    // is what the code page receives.
    mailLabel_
        = withdrawLabel(QuilTools::hideSomeMidStr(params_.alipay), 15, kWithdrawText, {115, 15, W - 130, 20});
    mailLabel_->setTextAlignment(gfx::TextAlignment::Right);
    fitCaptionBeforeValue(*accountCaption, *mailLabel_, W);
    accountCard->addSubview(mailLabel_);
    page->addSubview(accountCard);

    auto amountCard = std::make_shared<ui::View>(ui::Rect{0, 70, W, 140});
    amountCard->setBackgroundColor(ui::Color::white(1));
    amountCard->addSubview(withdrawLabel(localized("提现金额"), 15, kWithdrawText, {15, 12, 120, 20}));
    amountCard->addSubview(withdrawLabel("¥", 30, kWithdrawText, {15, 44, 26, 44}));
    moneyTextField_ = std::make_shared<ui::TextField>(ui::Rect{44, 44, W - 59, 44});
    moneyTextField_->setFont(gfx::Font::systemFont(30));
    moneyTextField_->keyboardType = ui::KeyboardType::DecimalPad;
    moneyTextField_->setTintColor(moneyTextField_->textColor);
    moneyTextField_->addTarget(
        ui::EditingChanged, requestScope().guard([this](ui::Control&) { textFieldDidChange(); }));
    amountCard->addSubview(moneyTextField_);
    auto line = std::make_shared<ui::View>(ui::Rect{15, 96, W - 30, 0.5});
    line->setBackgroundColor(kWithdrawGrey);
    amountCard->addSubview(line);
    accountMoneyLabel_ = withdrawLabel("", 13, kWithdrawGreyText, {15, 106, W - 120, 24});
    amountCard->addSubview(accountMoneyLabel_);
    // Starts at W - 95, 10 after the balance label's right end at W - 105, so the two do not
    // overlap.
    allDepositBtn_ = ui::Button::make(ui::ButtonType::Custom, {W - 15 - 80, 106, 80, 24});
    allDepositBtn_->setTitle(localized("全部提现"));
    allDepositBtn_->setTitleColor(ui::Color::rgb(56, 130, 220));
    allDepositBtn_->titleLabel()->setFont(gfx::Font::systemFont(13));
    allDepositBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    allDepositBtn_->addTarget(
        ui::TouchUpInside, requestScope().guard([this](ui::Control&) { allDeposit(); }));
    amountCard->addSubview(allDepositBtn_);
    page->addSubview(amountCard);

    depositButton_ = withdrawGreenButton(localized("提现"), {12, 234, W - 24, 48});
    depositButton_->addTarget(ui::TouchUpInside, requestScope().guard([this](ui::Control&) { deposit(); }));
    page->addSubview(depositButton_);
    showBalance();
    moneyTextField_->becomeFirstResponder();
}

// Also takes back the over-balance warning, so it must set each thing `textFieldDidChange` alters:
// the text, its colour and the button's hiding.
void TRMDepositProViewController::showBalance()
{
    accountMoneyLabel_->setText(base::replaceAll(localized("当前账户余额: ¥ %@"), "%@", params_.sum));
    accountMoneyLabel_->setTextColor(kWithdrawGreyText);
    allDepositBtn_->setHidden(false);
}

void TRMDepositProViewController::textFieldDidChange()
{
    // Runs on each edit. With a balance of "50", typing "500" shows the balance after "5" and
    // "50", and the warning after the last 0; deleting that 0 brings the balance back.
    if (withdrawamount::exceeds(moneyTextField_->text(), params_.sum)) {
        accountMoneyLabel_->setText(localized("输入金额超过账户余额"));
        accountMoneyLabel_->setTextColor(ui::Color::rgb(255, 0, 0));
        allDepositBtn_->setHidden(true);
        return;
    }
    showBalance();
}

void TRMDepositProViewController::allDeposit()
{
    // The balance goes in as it was given; `deposit` rewrites it to two decimals. The button is
    // hidden while the warning shows, so there is no warning to clear here.
    moneyTextField_->setText(params_.sum);
}

// A touch on the page ends the typing and tidies the amount: "12.5" becomes "12.50". An empty
// field becomes "0.00", so a later press of the withdraw button reports a zero amount and not a
// missing one.
void TRMDepositProViewController::touchesBegan(const ui::Touch&)
{
    view()->endEditing(true);
    moneyTextField_->setText(withdrawamount::rewrite(moneyTextField_->text()));
}

void TRMDepositProViewController::lookForRecord()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<TRMDepRecordViewController>(), true);
}

void TRMDepositProViewController::deposit()
{
    view()->endEditing(true);
    // Taken before the rewrite, because the check must see the member's own text: once rewritten,
    // an empty field could no longer be told from a zero.
    const std::string text = moneyTextField_->text();
    const withdrawamount::Verdict verdict = withdrawamount::check(text, params_.sum);
    if (verdict == withdrawamount::Verdict::Empty) {
        Praise::hudShowTextOnly(localized("请输入提现金额"), sharedController());
        return;
    }
    // From here the field shows the very amount that was judged: "12.345" becomes "12.35". The
    // same text goes on to the code page, into the withdrawal's record and onto the submitted
    // page, so all of them agree.
    const std::string rewritten = withdrawamount::rewrite(text);
    moneyTextField_->setText(rewritten);
    if (verdict == withdrawamount::Verdict::Zero) {
        Praise::hudShowTextOnly(localized("提现金额不能为0"), sharedController());
        return;
    }
    if (verdict == withdrawamount::Verdict::OverBalance) {
        Praise::hudShowTextOnly(localized("提现金额不能大于余额"), sharedController());
        return;
    }
    HNPExamineCodeSmsVc::Params codePageParams;
    codePageParams.phoneNum = params_.phoneNum;
    codePageParams.withdraw_money = rewritten;
    codePageParams.currency_id = params_.currency_id;
    codePageParams.currency_type = params_.currency_type;
    codePageParams.alipay = params_.alipay;
    auto codePage = std::make_shared<HNPExamineCodeSmsVc>(std::move(codePageParams));
    if (auto navigation = navigationController())
        navigation->pushViewController(codePage, true);
}

// The code page.

HNPExamineCodeSmsVc::HNPExamineCodeSmsVc(Params params)
    : params_(std::move(params))
{
}

void HNPExamineCodeSmsVc::viewDidLoad()
{
    KRViewController::viewDidLoad();
    const double W = ui::Screen::main().bounds().width();
    auto page = view();
    navigationItem().setTitleView(withdrawTitleView(localized("支付安全"), 200));
    page->setBackgroundColor(kWithdrawGrey);

    auto prompt
        = withdrawLabel(localized("请输入短信验证码，以验证身份安全"), 13, ui::Color::rgb(102, 102, 102));
    // Sized before it is centred, as its x comes from its width: a prompt 200 wide on a 375 screen
    // starts at 87.5.
    prompt->sizeToFit();
    prompt->setFrame(
        {(W - prompt->frame().width()) / 2, 25, prompt->frame().width(), prompt->frame().height()});
    page->addSubview(prompt);

    const double boxWidth = W - 30;
    // Also the height of the row, which makes each box a square. With six digits on a 375 screen
    // this is 345 / 6 = 57.5.
    const double cell = boxWidth / kCodeLength;
    inputView_ = std::make_shared<ui::View>(ui::Rect{15, prompt->frame().maxY() + 15, boxWidth, cell});
    inputView_->setBackgroundColor(ui::Color::white(1));
    inputView_->setBorderWidth(1.5);
    inputView_->setBorderColor(ui::Color::rgb(220, 220, 220));
    // Starts at 1 because the border already draws the left edge: six boxes need five separators.
    for (int i = 1; i < kCodeLength; ++i) {
        auto separator = std::make_shared<ui::View>(ui::Rect{cell * i, 0, 0.5, cell});
        separator->setBackgroundColor(ui::Color::rgb(220, 220, 220));
        inputView_->addSubview(separator);
    }
    // Filled only when empty, so there is one label for each box even if this method runs again.
    // Each label is 20 × 20, moved back by 10 from the middle of its box.
    if (labelArrayM_.empty())
        for (int i = 0; i < kCodeLength; ++i) {
            auto digit = withdrawLabel(
                "", 18, ui::Color::black(), {cell * i + cell / 2 - 10, cell / 2 - 10, 20, 20});
            digit->setTextAlignment(gfx::TextAlignment::Center);
            digit->setHidden(true);
            labelArrayM_.push_back(digit);
        }
    for (const auto& digit : labelArrayM_)
        inputView_->addSubview(digit);
    // The hidden field covers the boxes and takes the keystrokes; a tap on the boxes gives it the focus.
    inputTextFieldView_ = std::make_shared<ui::TextField>(inputView_->frame());
    inputTextFieldView_->keyboardType = ui::KeyboardType::NumberPad;
    inputTextFieldView_->setHidden(true);
    // As the field's delegate, the page decides on each edit in `shouldChangeCharactersInRange`.
    inputTextFieldView_->setDelegate(sharedAs<HNPExamineCodeSmsVc>());
    page->addSubview(inputTextFieldView_);
    page->addSubview(inputView_);
    inputView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        requestScope().guard([this](ui::GestureRecognizer&) { inputViewClick(); })));

    authCodeBtn_
        = ui::Button::make(ui::ButtonType::Custom, {15, inputView_->frame().maxY() + 30, W - 30, 40});
    authCodeBtn_->setCornerRadius(4);
    authCodeBtn_->setClipsToBounds(true);
    authCodeBtn_->titleLabel()->setFont(gfx::Font::systemFont(16));
    authCodeBtn_->setTitleColor(ui::Color::white(1));
    authCodeBtn_->setTitle(QLLocalizable::localizedString("获取验证码"));
    authCodeBtn_->setBackgroundColor(kWithdrawGreen);
    authCodeBtn_->addTarget(
        ui::TouchUpInside, requestScope().guard([this](ui::Control&) { authCodeBtnClick(); }));
    page->addSubview(authCodeBtn_);

    // The first code is asked for without a tap. It goes through the button's own handler, so if
    // the member has tapped before the delay is over, the locked button stops a second request.
    base::after(kFirstRequestDelay, requestScope().guard([this] { authCodeBtnClick(); }));
    inputTextFieldView_->becomeFirstResponder();
}

void HNPExamineCodeSmsVc::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    // Pairs with the stop in `viewWillDisappear`. It also runs when the page first appears, before
    // any countdown was started, so `resume` has to accept that state.
    countdown_.resume();
}

void HNPExamineCodeSmsVc::viewWillDisappear(bool animated)
{
    KRViewController::viewWillDisappear(animated);
    countdown_.stop();
    // A request may still be running when the page goes, so the progress view is taken down here
    // and not left over the next page.
    kits::ProgressHUD::dismiss();
}

void HNPExamineCodeSmsVc::inputViewClick()
{
    inputTextFieldView_->becomeFirstResponder();
}

void HNPExamineCodeSmsVc::authCodeBtnClick()
{
    // A phone of fewer than 11 UTF-16 units sends nothing and shows no message. The button's
    // interaction flag also marks a running request or countdown; it is tested here because the
    // delayed first call does not come from a tap.
    if (base::utf16Length(params_.phoneNum) < 11 || !authCodeBtn_->isUserInteractionEnabled())
        return;
    auto request = withdrawactions::WalletCode::of(params_.phoneNum);
    if (!request)
        return;
    // Locked only once there is a request to send, since the returns above would otherwise leave
    // the button locked. A failed or refused request unlocks it at once; after a sent code it
    // stays locked until `authCodeReady`.
    authCodeBtn_->setUserInteractionEnabled(false);
    kits::ProgressHUD::show();
    ActionRequest::send(requestScope(), *request, [this](const ActionResult<ActionNone>& result) {
        kits::ProgressHUD::dismiss();
        if (!result.isDone()) {
            authCodeBtn_->setUserInteractionEnabled(true);
            // A failed transport gets the fixed busy text; other outcomes go by the service's
            // message, with a text of this page's own passed along.
            BrintUtil::showMsg("",
                result.outcome() == ActionOutcome::Failed
                    ? localized(withdrawactions::kBusyText)
                    : walletactions::refusalText(result.message(), "验证码发送失败"));
            return;
        }
        // The title is set before the countdown starts because the count lives in it: the first
        // tick reads 59 from here.
        authCodeBtn_->setTitle(localized(smscountdown::kFirstTitle));
        authCodeBtn_->setBackgroundColor(ui::Color::rgb(149, 149, 149));
        countdown_.start(*authCodeBtn_, [this] { authCodeReady(); });
    });
}

// Runs when the count is over and undoes the lock and the grey of a sent code, so the next tap
// passes the test in `authCodeBtnClick`.
void HNPExamineCodeSmsVc::authCodeReady()
{
    authCodeBtn_->setUserInteractionEnabled(true);
    authCodeBtn_->setBackgroundColor(kWithdrawGreen);
    authCodeBtn_->setTitle(QLLocalizable::localizedString("重新获取验证码"));
}

std::string HNPExamineCodeSmsVc::code() const
{
    std::string joined;
    for (const auto& digit : labelStrArrayM_)
        joined += digit;
    return joined;
}

// Every path returns false, so the field never applies an edit itself: `labelStrArrayM_` holds the
// digits, and the field's text and the boxes are written from it. The range is ignored, so
// wherever the edit falls, digits are added at the end and a deletion takes the last one.
bool HNPExamineCodeSmsVc::shouldChangeCharactersInRange(
    ui::TextField& field, base::Utf16Range, const std::string& replacement)
{
    if (!replacement.empty() && !base::onlyDigits(replacement))
        return false;
    // A full code refuses more digits but still lets a deletion through.
    if (labelStrArrayM_.size() >= kCodeLength && !replacement.empty())
        return false;
    if (replacement.empty()) {
        if (labelStrArrayM_.empty())
            return false;
        labelStrArrayM_.pop_back();
    } else {
        // A run of digits at once is taken one by one up to the sixth; the rest is dropped.
        for (char digit : replacement) {
            // With "123" held, pasting "45678" takes 4, 5 and 6 and drops 7 and 8, which completes
            // the code as "123456".
            if (labelStrArrayM_.size() >= kCodeLength)
                break;
            labelStrArrayM_.emplace_back(1, digit);
        }
    }
    const std::string typed = code();
    setDotWithCount(labelStrArrayM_.size());
    // The field holds exactly the digits held, whatever was proposed.
    field.setText(typed);
    // Digits added to a full code were refused above, so each completion schedules one send.
    // Deleting a digit and typing another completes the code again and schedules a new one.
    if (labelStrArrayM_.size() == kCodeLength && !replacement.empty()) {
        base::after(kKeyboardDownDelay,
            requestScope().guard([this] { inputTextFieldView_->resignFirstResponder(); }));
        // `typed` is captured by value: the code sent is the one completed here, even if the
        // member deletes a digit during the delay.
        base::after(kSendDelay, requestScope().guard([this, typed] { sendInputSmsCode(typed); }));
    }
    return false;
}

// Shows the digits themselves, read from `labelStrArrayM_`, which must be updated before the call.
// Hiding all the labels first is what clears the box of a deleted digit.
void HNPExamineCodeSmsVc::setDotWithCount(size_t count)
{
    for (const auto& digit : labelArrayM_)
        digit->setHidden(true);
    for (size_t i = 0; i < count && i < labelArrayM_.size() && i < labelStrArrayM_.size(); ++i) {
        labelArrayM_[i]->setText(labelStrArrayM_[i]);
        labelArrayM_[i]->setHidden(false);
    }
}

void HNPExamineCodeSmsVc::sendInputSmsCode(const std::string& typed)
{
    // One withdrawal at a time: a code completed while one is on its way waits for the member.
    if (sending_.held())
        return;
    // Enciphered before the password is asked for, so a failure here returns with no alert open
    // and nothing held.
    auto request = withdrawactions::Withdraw::of(withdrawactions::withdrawalRecord(
        typed, params_.phoneNum, params_.withdraw_money, params_.currency_id, params_.currency_type));
    if (!request)
        return;
    // From here each way out must release the hold, or no later code could be sent: the cancel
    // action, an empty password and `withdrawAnswered` do so.
    sending_.take();
    // Money leaves only after the member's own password, checked just before as every spending is.
    auto ask = ui::AlertController::make(localized("请输入登录密码"), "");
    ask->addTextField([](ui::TextField& field) {
        field.secureTextEntry = true;
        field.setPlaceholder(localized("应用登录密码"));
    });
    // Held weakly so that an open alert does not keep the page alive; once the page is gone, both
    // actions do nothing.
    std::weak_ptr<HNPExamineCodeSmsVc> weak = sharedAs<HNPExamineCodeSmsVc>();
    ask->addAction(ui::AlertAction::make(
        localized("取消"), ui::AlertActionStyle::Cancel, [weak](const ui::AlertAction&) {
            if (auto page = weak.lock())
                page->sending_.release();
        }));
    // The password field is taken from the alert here, so it must have been added before this
    // action. The request is copied in, so the code and the amount stay those of the completed
    // code.
    ask->addAction(ui::AlertAction::make(localized("确定"), ui::AlertActionStyle::Default,
        [weak, field = ask->textFields().front(), request = *request](const ui::AlertAction&) {
            if (auto page = weak.lock())
                page->withdrawWith(field->text(), request);
        }));
    passwordAlert_ = ask;
    presentViewController(ask, true);
    ask->textFields().front()->becomeFirstResponder();
}

void HNPExamineCodeSmsVc::withdrawWith(const std::string& password, const withdrawactions::Withdraw& request)
{
    // No request goes out on this path, so no answer will come to release the hold; it is released
    // by hand.
    if (password.empty()) {
        sending_.release();
        BrintUtil::showMsg("", localized("请输入登录密码"));
        return;
    }
    kits::ProgressHUD::show();
    // The withdrawal is sent from inside the answer to the password check, so it cannot leave
    // before the check is done. The progress view stays up over both requests and is dismissed in
    // `withdrawAnswered`.
    ActionRequest::send(requestScope(), walletactions::VerifyPassword{password},
        [this, request](const ActionResult<ActionNone>& checked) {
            // A password check that fails is handed on as a failed withdrawal, so the release, the
            // progress view and the alert are handled in one place.
            if (checked.outcome() == ActionOutcome::Failed) {
                withdrawAnswered(ActionResult<std::string>::failed(std::nullopt));
                return;
            }
            if (!checked.isDone()) {
                // Passed on as a refusal whose message is about the password, so the alert does
                // not speak of the withdrawal.
                withdrawAnswered(ActionResult<std::string>::refused(
                    ActionOutcome::Refused, walletactions::refusalText(checked.message(), "密码不正确")));
                return;
            }
            ActionRequest::send(requestScope(), request,
                [this](const ActionResult<std::string>& result) { withdrawAnswered(result); });
        });
}

// Where the password check's failures and the withdrawal's own answer meet. The hold is released
// first, for success and failure alike. The typed digits stay in their boxes, so after a failure
// the member starts again by completing a code once more.
void HNPExamineCodeSmsVc::withdrawAnswered(const ActionResult<std::string>& result)
{
    sending_.release();
    kits::ProgressHUD::dismiss();
    if (!result.isDone()) {
        BrintUtil::showMsg("",
            result.outcome() == ActionOutcome::Failed
                ? localized(withdrawactions::kBusyText)
                : walletactions::refusalText(result.message(), "提现失败"));
        return;
    }
    TRMDepSucceedViewController::Params doneParams;
    // The amount and the account are this page's own; only the time comes from the reply, and it
    // is empty when the reply had no date.
    doneParams.withdraw_money = params_.withdraw_money;
    doneParams.alipay = params_.alipay;
    doneParams.time = result.data();
    auto done = std::make_shared<TRMDepSucceedViewController>(std::move(doneParams));
    if (auto navigation = navigationController())
        navigation->pushViewController(done, true);
}

// The submitted page.

TRMDepSucceedViewController::TRMDepSucceedViewController(Params params)
    : params_(std::move(params))
{
}

void TRMDepSucceedViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    const double W = ui::Screen::main().bounds().width();
    auto page = view();
    page->setBackgroundColor(kWithdrawGrey);
    navigationItem().setTitleView(withdrawTitleView(QLLocalizable::localizedString("提交成功"), 100));
    // Going back runs `bigBack`, as popping a single page would return to the code page. The cast
    // holds because the handler is set on this very screen.
    FirstScreen::setBackItem(*this,
        [](ui::ViewController& screen) { static_cast<TRMDepSucceedViewController&>(screen).bigBack(); });

    auto card = std::make_shared<ui::View>(ui::Rect{0, 10, W, 196});
    card->setBackgroundColor(ui::Color::white(1));
    auto title = withdrawLabel(localized("提现申请已提交，等待处理"), 17, kWithdrawText, {0, 20, W, 24});
    title->setTextAlignment(gfx::TextAlignment::Center);
    card->addSubview(title);
    moneyLabel_
        = withdrawLabel("¥" + params_.withdraw_money, 30, ui::Color::rgb(255, 72, 47), {0, 52, W, 40});
    moneyLabel_->setTextAlignment(gfx::TextAlignment::Center);
    card->addSubview(moneyLabel_);
    auto line = std::make_shared<ui::View>(ui::Rect{15, 106, W - 30, 0.5});
    line->setBackgroundColor(kWithdrawGrey);
    card->addSubview(line);
    auto accountCaption = withdrawLabel(localized("到账支付宝"), 14, kWithdrawGreyText, {15, 120, 120, 20});
    card->addSubview(accountCaption);
    mailLabel_ = withdrawLabel(
        QuilTools::hideSomeMidStr(params_.alipay), 14, kWithdrawText, {135, 120, W - 150, 20});
    mailLabel_->setTextAlignment(gfx::TextAlignment::Right);
    // The value keeps its start at 135 unless the caption ends past 127, as at least 8 must lie
    // between them.
    fitCaptionBeforeValue(*accountCaption, *mailLabel_, W);
    card->addSubview(mailLabel_);
    auto timeCaption = withdrawLabel(localized("提交时间"), 14, kWithdrawGreyText, {15, 156, 120, 20});
    card->addSubview(timeCaption);
    dateLabel_ = withdrawLabel(params_.time, 14, kWithdrawText, {135, 156, W - 150, 20});
    dateLabel_->setTextAlignment(gfx::TextAlignment::Right);
    fitCaptionBeforeValue(*timeCaption, *dateLabel_, W);
    card->addSubview(dateLabel_);
    page->addSubview(card);

    succeedButton_ = withdrawGreenButton(localized("完成"), {12, 230, W - 24, 48});
    // The page's view holds the button and the button holds this handler, so a strong pointer
    // would close a ring and keep the page alive.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    succeedButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = std::static_pointer_cast<TRMDepSucceedViewController>(weak.lock()))
            screen->succeed();
    });
    page->addSubview(succeedButton_);
}

void TRMDepSucceedViewController::bigBack()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Looks from the bottom of the stack for the first `MyIntegralViewController` and pops to it,
    // closing the withdrawal's pages above it in one step. The return follows the pop at once, so
    // the loop does not go on over a stack that has changed. With no such page in the stack,
    // nothing is popped.
    for (const auto& screen : navigation->viewControllers())
        if (std::dynamic_pointer_cast<MyIntegralViewController>(screen)) {
            navigation->popToViewController(screen, true);
            return;
        }
}
