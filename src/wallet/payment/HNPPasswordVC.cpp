/*
 * Takes the login password and pays an order with it, in two requests that run one after the
 * other. The confirm button has the typed password verified first; a positive answer starts the
 * payment, which reads the password again from the text field, and a paid order pushes the success
 * page. Both steps share the enabled state of that button: it goes off before each request and
 * comes back on when the attempt ends. The forgotten-password route opens a reset page and hides
 * the trade window.
 */
#include "wallet/payment/HNPPasswordVC.h"

#include "wallet/payment/HNPPaySuccessVC.h"
#include "wallet/payment/WalletActions.h"
#include "wallet/public/HNPTradeWindow.h"
#include "wallet/public/QMTransactionRecords.h"

#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "web/KRHtmlToApp.h"

#include "ui/Factories.h"
#include "ui/NavigationController.h"

#include <algorithm>
#include <cmath>

namespace {

// Blue fills the confirm button while it can be tapped and also colours the reset link; grey fills
// the button while it is disabled.
const ui::Color kPasswordBlue = ui::Color::rgb(30, 190, 240);
const ui::Color kPasswordGrey = ui::Color::rgb(181, 181, 182);

} // namespace

HNPPasswordVC::HNPPasswordVC(TradeParams trade)
    : trade_(std::move(trade))
{
}

HNPPasswordVC::~HNPPasswordVC()
{
    // The field is created in viewDidLoad, so it is still null on a page whose view never loaded.
    if (passwordTextField_)
        passwordTextField_->setText("");
}

void HNPPasswordVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(255, 255, 255));

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setText(QLLocalizable::localizedString("请输入登录密码"));
    titleLabel_->setFont(gfx::Font::systemFont(17));
    titleLabel_->setTextColor(ui::Color::rgb(50, 50, 50));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    view()->addSubview(titleLabel_);
    line_ = std::make_shared<ui::View>();
    line_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    view()->addSubview(line_);

    backBtn_ = ui::Button::make();
    backBtn_->setTitle("‹");
    backBtn_->titleLabel()->setFont(gfx::Font::systemFont(30));
    backBtn_->setTitleColor(ui::Color::rgb(150, 150, 150));
    backBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { backBtnClick(); });
    view()->addSubview(backBtn_);

    // Added before the text field, so the border lies behind it and the field stays on top for
    // touches.
    biankuangView_ = std::make_shared<ui::View>();
    biankuangView_->setBorderWidth(1);
    biankuangView_->setBorderColor(ui::Color::rgb(204, 204, 204));
    view()->addSubview(biankuangView_);
    passwordTextField_ = std::make_shared<ui::TextField>();
    passwordTextField_->secureTextEntry = true;
    passwordTextField_->returnKeyType = ui::ReturnKeyType::Done;
    passwordTextField_->setPlaceholder(QLLocalizable::localizedString("登录密码"));
    passwordTextField_->setFont(gfx::Font::systemFont(16));
    passwordTextField_->setDelegate(sharedAs<HNPPasswordVC>());
    view()->addSubview(passwordTextField_);

    forgetPasswordBtn_ = ui::Button::make();
    forgetPasswordBtn_->setTitle(QLLocalizable::localizedString("忘记密码?"));
    forgetPasswordBtn_->titleLabel()->setFont(gfx::Font::systemFont(14));
    forgetPasswordBtn_->setTitleColor(kPasswordBlue);
    forgetPasswordBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { forgetBtnClick(); });
    view()->addSubview(forgetPasswordBtn_);

    certainBtn_ = ui::Button::make();
    certainBtn_->setTitle(QLLocalizable::localizedString("确定"));
    certainBtn_->setTitleColor(ui::Color::rgb(255, 255, 255));
    certainBtn_->setCornerRadius(3);
    certainBtn_->setClipsToBounds(true);
    certainBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { certainBtnClick(); });
    view()->addSubview(certainBtn_);
    // Gives the button its first background colour, so this must come after certainBtn_ is
    // created.
    setConfirmEnabled(true);

    passwordTextField_->becomeFirstResponder();
}

void HNPPasswordVC::viewDidLayoutSubviews()
{
    // Everything above the keyboard, in the upper part of the sheet.
    const double width = view()->bounds().width();
    titleLabel_->setFrame({44, 8, width - 88, 34});
    backBtn_->setFrame({4, 4, 40, 40});
    line_->setFrame({0, 48, width, 0.5});
    biankuangView_->setFrame({16, 62, width - 32, 44});
    // Ten points inside the border view on both sides, so the text does not touch the frame.
    passwordTextField_->setFrame({26, 62, width - 52, 44});
    // Under the field's right edge, as wide as its words need ("Forgot password?" outgrows 100 points).
    const double forgetWidth = std::max(100.0, std::ceil(forgetPasswordBtn_->sizeThatFits({}).width) + 4);
    // The right edge stays at width - 16, in line with the border. On a 320 point page, words
    // 130.2 wide give 131 + 4 = 135, so the button starts at 169 and ends at 304; shorter words
    // keep the 100 point minimum and start at 204.
    forgetPasswordBtn_->setFrame({width - 16 - forgetWidth, 110, forgetWidth, 28});
    certainBtn_->setFrame({16, 142, width - 32, 44});
}

void HNPPasswordVC::viewWillDisappear(bool animated)
{
    KRViewController::viewWillDisappear(animated);
    // The password never outlives its page; a page pushed over it has already paid.
    passwordTextField_->setText("");
}

// State and colour change together here, so code that switches the button should call this and not
// setEnabled alone.
void HNPPasswordVC::setConfirmEnabled(bool enabled)
{
    certainBtn_->setEnabled(enabled);
    certainBtn_->setBackgroundColor(enabled ? kPasswordBlue : kPasswordGrey);
}

void HNPPasswordVC::touchesBegan(const ui::Touch& touch)
{
    // A disabled confirm means a request is under way, and then a tap on the page leaves the
    // keyboard and the field as they are.
    if (certainBtn_->isEnabled())
        view()->endEditing(true);
    KRViewController::touchesBegan(touch);
}

bool HNPPasswordVC::shouldChangeCharactersInRange(
    ui::TextField&, base::Utf16Range, const std::string& replacement)
{
    // Only a replacement that is exactly one line break is caught: it closes the keyboard and
    // stays out of the password. Other input is accepted as typed, with no length limit.
    if (replacement == "\n") {
        view()->endEditing(true);
        return false;
    }
    return true;
}

// Return closes the keyboard and submits nothing; paying takes a tap on the confirm button.
bool HNPPasswordVC::textFieldShouldReturn(ui::TextField&)
{
    view()->endEditing(true);
    return false;
}

void HNPPasswordVC::backBtnClick()
{
    view()->endEditing(true);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void HNPPasswordVC::certainBtnClick()
{
    // Disabled before anything else, so each way out below must either enable it again or hand
    // over to the payment, which does so itself.
    setConfirmEnabled(false);
    const std::string typed = passwordTextField_->text();
    // Length is counted in UTF-16 units and the limit itself is refused: "12345" gets the message
    // without a request, "123456" is sent for checking.
    if (base::utf16Length(typed) <= kShortest) {
        BrintUtil::showMsg(QLLocalizable::localizedString("密码不正确"), "");
        setConfirmEnabled(true);
        return;
    }
    ActionRequest::send(
        requestScope(), walletactions::VerifyPassword{typed}, [this](const ActionResult<ActionNone>& result) {
            if (result.isDone()) {
                view()->endEditing(true);
                // The button rests until the payment answers: a second tap would pay twice.
                myCardCallBack();
                return;
            }
            // Reached when the check did not succeed, so the member can try again. A refusal shows
            // the service's message, with the wrong-password text as fallback; other failures show
            // the busy-network text.
            setConfirmEnabled(true);
            if (result.outcome() == ActionOutcome::Refused)
                BrintUtil::showMsg(walletactions::refusalText(result.message(), "密码不正确"), "");
            else
                BrintUtil::showMsg(QLLocalizable::localizedString("网络繁忙"), "");
        });
}

// Runs after the password check, while the field still holds the text. The order number and price
// come from the trade, and the action depends on whether the trade belongs to a web-shop page.
void HNPPasswordVC::myCardCallBack()
{
    QMTransactionPayment payment;
    payment.order_sn = trade_.tradeWaterNum;
    payment.money = trade_.tradePrice.text();
    payment.pwd = passwordTextField_->text();
    payment.action = trade_.shopMoneyPay ? "krv_pay" : "post_pay";
    // An empty result means that no request can be built from these values. Nothing is sent then,
    // so the button that certainBtnClick disabled has to be enabled here.
    const std::optional<walletactions::PayOrder> pay = walletactions::PayOrder::of(payment.json());
    if (!pay) {
        setConfirmEnabled(true);
        return;
    }
    setConfirmEnabled(false);
    ActionRequest::send(requestScope(), *pay, [this](const ActionResult<ActionNone>& result) {
        setConfirmEnabled(true);
        // PayOrder::paid decides about success here, a separate test from the isDone used for the
        // password check.
        if (walletactions::PayOrder::paid(result)) {
            HNPPaySuccessVC::Params paid;
            paid.tradePrice = trade_.tradePrice;
            // Makes the success page show the plain amount instead of a charge with its gained
            // currency.
            paid.moneyPay = true;
            auto success = std::make_shared<HNPPaySuccessVC>(paid);
            if (auto navigation = navigationController())
                navigation->pushViewController(success, true);
            return;
        }
        // A payment lost on the way shows nothing; the service's refusal says why.
        if (result.outcome() == ActionOutcome::Refused)
            Praise::hudShowTextOnly(walletactions::refusalText(result.message(), "支付失败"), view());
    });
}

void HNPPasswordVC::forgetBtnClick()
{
    view()->endEditing(true);
    // With the flag the reset page leaves by dismissing itself and showing the trade window again.
    auto reset = ui::Factories::shared().instantiateController(kRetrieveScene, {{"keyWindow", true}});
    // Without a reset page the trade window stays visible, because hiding it is the last step.
    if (!reset)
        return;
    auto navigation = std::make_shared<ui::NavigationController>(reset);
    // A web-shop trade presents the reset from the link router's screen, other trades through the
    // trade window's own full-screen helper.
    if (trade_.shopMoneyPay) {
        if (auto from = KRHtmlToApp::sharedKRHtmlToApp().vc())
            from->presentViewController(navigation, true);
    } else {
        HNPTradeWindow::presentFullScreenWithVc(navigation);
    }
    HNPTradeWindow::shareWindow()->hideNoDellocVc();
}
