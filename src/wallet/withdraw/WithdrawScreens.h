#pragma once

#include "wallet/withdraw/SmsCodeCountdown.h"
#include "wallet/withdraw/WithdrawRequests.h"

#include "uikit/controls/OneTap.h"
#include "uikit/screens/KRViewController.h"

#include "base/RunLoop.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class NavigationController;
}

// The withdraw form: the masked Alipay account, the balance, the amount checked against it.
class TRMDepositProViewController : public KRViewController {
public:
    struct Params {
        // The balance as the account page gave it, also the largest amount; not refreshed.
        std::string sum;
        std::string alipay;
        std::string phoneNum;
        std::string currency_id;
        std::string currency_type;
    };

    explicit TRMDepositProViewController(Params params);
    const Params& params() const { return params_; }

    void viewDidLoad() override;
    void touchesBegan(const ui::Touch& touch) override;

    // Opens the withdraw records.
    void lookForRecord();
    // The field takes the balance as handed over.
    void allDeposit();
    // Checks the amount and opens the code page.
    void deposit();
    // The member's edit of the amount: the balance line, or the red warning.
    void textFieldDidChange();

    const std::shared_ptr<ui::Label>& mailLabel() const { return mailLabel_; }
    const std::shared_ptr<ui::TextField>& moneyTextField() const { return moneyTextField_; }
    const std::shared_ptr<ui::Label>& accountMoneyLabel() const { return accountMoneyLabel_; }
    const std::shared_ptr<ui::Button>& allDepositBtn() const { return allDepositBtn_; }
    const std::shared_ptr<ui::Button>& depositButton() const { return depositButton_; }

private:
    void showBalance();

    Params params_;
    std::shared_ptr<ui::Label> mailLabel_;
    std::shared_ptr<ui::TextField> moneyTextField_;
    std::shared_ptr<ui::Label> accountMoneyLabel_;
    std::shared_ptr<ui::Button> allDepositBtn_;
    std::shared_ptr<ui::Button> depositButton_;
};

// The code page: a code to the bound phone, six boxes, and the withdrawal sent at the sixth digit.
class HNPExamineCodeSmsVc : public KRViewController, public ui::TextFieldDelegate {
public:
    static constexpr int kCodeLength = 6;
    static constexpr double kFirstRequestDelay = 0.25;
    static constexpr double kKeyboardDownDelay = 0.1;
    static constexpr double kSendDelay = 0.3;

    struct Params {
        std::string phoneNum;
        std::string withdraw_money;
        std::string currency_id;
        std::string currency_type;
        std::string alipay;
    };

    explicit HNPExamineCodeSmsVc(Params params);
    const Params& params() const { return params_; }

    void viewDidLoad() override;
    // Shown again after it was covered: the countdown goes on from the time really passed.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The wallet code request for the bound phone.
    void authCodeBtnClick();
    // Gives the hidden field the focus.
    void inputViewClick();
    // Shows the first `count` digits.
    void setDotWithCount(size_t count);
    // The withdrawal with `code`, once the member's login password asked in an alert passes the
    // check; nothing while one is asked or on its way.
    void sendInputSmsCode(const std::string& code);

    bool shouldChangeCharactersInRange(
        ui::TextField& field, base::Utf16Range range, const std::string& replacement) override;

    std::string code() const;
    const std::vector<std::string>& labelStrArrayM() const { return labelStrArrayM_; }
    const std::vector<std::shared_ptr<ui::Label>>& labelArrayM() const { return labelArrayM_; }
    const std::shared_ptr<ui::TextField>& inputTextFieldView() const { return inputTextFieldView_; }
    const std::shared_ptr<ui::View>& inputView() const { return inputView_; }
    const std::shared_ptr<ui::Button>& authCodeBtn() const { return authCodeBtn_; }
    bool isCounting() const { return countdown_.isCounting(); }
    bool isSending() const { return sending_.held(); }
    // The alert asking the password for the withdrawal, while it is up.
    std::shared_ptr<ui::AlertController> passwordAlert() const { return passwordAlert_.lock(); }

private:
    // The count is over: the button takes a tap for a new code.
    void authCodeReady();
    void withdrawWith(const std::string& password, const withdrawactions::Withdraw& request);
    void withdrawAnswered(const ActionResult<std::string>& result);

    Params params_;
    std::shared_ptr<ui::TextField> inputTextFieldView_;
    std::shared_ptr<ui::View> inputView_;
    std::vector<std::shared_ptr<ui::Label>> labelArrayM_;
    std::vector<std::string> labelStrArrayM_;
    std::shared_ptr<ui::Button> authCodeBtn_;
    SmsCodeCountdown countdown_;
    OneTap sending_;
    std::weak_ptr<ui::AlertController> passwordAlert_;
};

// The submitted page: amount, masked account and the service's date; its buttons return to the
// account page.
class TRMDepSucceedViewController : public ui::ViewController {
public:
    struct Params {
        std::string withdraw_money;
        std::string alipay;
        // The service's date of the withdrawal.
        std::string time;
    };

    explicit TRMDepSucceedViewController(Params params);
    const Params& params() const { return params_; }

    void viewDidLoad() override;
    // Pops to the account page under the flow; with none, nothing happens.
    void bigBack();
    void succeed() { bigBack(); }

    const std::shared_ptr<ui::Label>& moneyLabel() const { return moneyLabel_; }
    const std::shared_ptr<ui::Label>& mailLabel() const { return mailLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<ui::Button>& succeedButton() const { return succeedButton_; }

private:
    Params params_;
    std::shared_ptr<ui::Label> moneyLabel_;
    std::shared_ptr<ui::Label> mailLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
    std::shared_ptr<ui::Button> succeedButton_;
};

// The wallet's title view of the withdraw pages: `width` wide, no line under it.
std::shared_ptr<ui::View> withdrawTitleView(const std::string& title, double width);
