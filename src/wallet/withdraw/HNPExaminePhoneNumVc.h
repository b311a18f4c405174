#pragma once

#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// Binds a phone to the wallet by an SMS code (the withdraw flow), or verifies the member's phone for
// the profile (`otherJump`): both send the same record, each to its own service.
class HNPExaminePhoneNumVc : public ui::ViewController {
public:
    static constexpr double kReturnDelay = 1.5;

    struct Params {
        // Codes and the commit from the community, and back to the profile after.
        bool otherJump = false;
        // With the jump flag on, a number of 11 or more characters fills the phone field, which then
        // cannot be edited.
        bool verityPhoneNumberJump = false;
        std::string verityPhoneNumber;
        // The wallet variant's account, handed on to the Alipay page.
        std::string sum;
        std::string currency_id;
        std::string currency_type;
    };

    explicit HNPExaminePhoneNumVc(Params params);
    const Params& params() const { return params_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::Touch& touch) override;

    void getSmsCodeBtnClick();
    void commintBtnClick();

    const std::shared_ptr<ui::TextField>& phoneNumTextField() const { return phoneNumTextField_; }
    const std::shared_ptr<ui::TextField>& smsCodeField() const { return smsCodeField_; }
    const std::shared_ptr<ui::Button>& getSmsCodeBtn() const { return getSmsCodeBtn_; }
    const std::shared_ptr<ui::Button>& commintBtn() const { return commintBtn_; }
    const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::View>& sepView() const { return sepView_; }
    bool isCounting() const { return authTimer_.isValid(); }

    // The session store after a binding: "phone" and "verified" "1", every other key kept.
    static bool storePhone(const std::string& phone);

private:
    void sendRequest();
    void changeAuthCodeTitle();
    void codeSent();
    void bound(const std::string& phone, const std::string& code);
    void returnToProfile();

    Params params_;
    std::shared_ptr<ui::TextField> phoneNumTextField_;
    std::shared_ptr<ui::TextField> smsCodeField_;
    std::shared_ptr<ui::Button> getSmsCodeBtn_;
    std::shared_ptr<ui::Button> commintBtn_;
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::View> sepView_;
    base::Timer authTimer_;
};

// Binds the Alipay account withdrawals are paid to, then opens the withdraw form. Without a code
// handed over (opened from the account page, the phone bound earlier) the member asks one for the
// bound phone and types it: the service takes no binding without a code.
class HNPAddAliPayVc : public ui::ViewController {
public:
    struct Params {
        // The code the phone was just bound with; none from the account page.
        std::optional<std::string> code;
        std::string phoneNumber;
        std::string sum;
        std::string currency_id;
        std::string currency_type;
    };

    explicit HNPAddAliPayVc(Params params);
    const Params& params() const { return params_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::Touch& touch) override;
    void getSmsCodeBtnClick();
    void submintBtnClick();

    const std::shared_ptr<ui::TextField>& inputTextField() const { return inputTextField_; }
    // The code row, only on a page without a code handed over.
    const std::shared_ptr<ui::TextField>& smsCodeField() const { return smsCodeField_; }
    const std::shared_ptr<ui::Button>& getSmsCodeBtn() const { return getSmsCodeBtn_; }
    const std::shared_ptr<ui::Button>& submintBtn() const { return submintBtn_; }
    bool isCounting() const { return authTimer_.isValid(); }

private:
    // The code the binding goes with: the one handed over, or the one typed (nullopt, told, when the
    // typed one cannot be a code).
    std::optional<std::string> bindingCode();
    void bindAlipay(const std::string& code, const std::string& account);

    Params params_;
    std::shared_ptr<ui::TextField> inputTextField_;
    std::shared_ptr<ui::TextField> smsCodeField_;
    std::shared_ptr<ui::Button> getSmsCodeBtn_;
    std::shared_ptr<ui::Button> submintBtn_;
    base::Timer authTimer_;
};
