#pragma once

#include "wallet/withdraw/SmsCodeCountdown.h"

#include "core/net/ActionRequest.h"

#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The code row both binding pages share: the code field and the button that asks for a code, then
// counts down the minute before another may be asked. The page sends the request; the row shows how
// it went.
class SmsCodeRow {
public:
    // Adds the field and the button under the first row of `rows`, a page `width` wide; a tap on the
    // button runs `ask`.
    void build(ui::View& rows, double width, std::function<void()> ask);
    // The request is on its way: the button takes no second tap.
    void sending();
    // Done starts the countdown and puts the caret in the field; anything else readies the button
    // again and says why.
    void answered(const ActionResult<ActionNone>& result);
    // The page is covered: the count stops ticking, but its end stays where it was.
    void stop();
    // The page shows again: the time passed while covered counts, so the button shows the seconds
    // really left and goes on, or is ready again when they ran out.
    void resume();
    // The typed code; none, the member told why, when it is empty or no six digits.
    std::optional<std::string> typedCode(ui::ViewController& page) const;

    const std::shared_ptr<ui::TextField>& field() const { return field_; }
    const std::shared_ptr<ui::Button>& button() const { return button_; }
    bool isCounting() const { return countdown_.isCounting(); }

private:
    std::shared_ptr<ui::TextField> field_;
    std::shared_ptr<ui::Button> button_;
    SmsCodeCountdown countdown_;
};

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
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::Touch& touch) override;

    void getSmsCodeBtnClick();
    void commintBtnClick();

    const std::shared_ptr<ui::TextField>& phoneNumTextField() const { return phoneNumTextField_; }
    const std::shared_ptr<ui::TextField>& smsCodeField() const { return code_.field(); }
    const std::shared_ptr<ui::Button>& getSmsCodeBtn() const { return code_.button(); }
    const std::shared_ptr<ui::Button>& commintBtn() const { return commintBtn_; }
    const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::View>& sepView() const { return sepView_; }
    bool isCounting() const { return code_.isCounting(); }

    // The session store after a binding: "phone" and "verified" "1", every other key kept.
    static bool storePhone(const std::string& phone);

private:
    void sendRequest();
    void bound(const std::string& phone, const std::string& code);
    void returnToProfile();

    Params params_;
    std::shared_ptr<ui::TextField> phoneNumTextField_;
    SmsCodeRow code_;
    std::shared_ptr<ui::Button> commintBtn_;
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::View> sepView_;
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
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::Touch& touch) override;
    void getSmsCodeBtnClick();
    void submintBtnClick();

    const std::shared_ptr<ui::TextField>& inputTextField() const { return inputTextField_; }
    // The code row, only on a page without a code handed over.
    const std::shared_ptr<ui::TextField>& smsCodeField() const { return code_.field(); }
    const std::shared_ptr<ui::Button>& getSmsCodeBtn() const { return code_.button(); }
    const std::shared_ptr<ui::Button>& submintBtn() const { return submintBtn_; }
    bool isCounting() const { return code_.isCounting(); }

private:
    // The code the binding goes with: the one handed over, or the one typed (nullopt, told, when the
    // typed one cannot be a code).
    std::optional<std::string> bindingCode();
    void bindAlipay(const std::string& code, const std::string& account);

    Params params_;
    std::shared_ptr<ui::TextField> inputTextField_;
    SmsCodeRow code_;
    std::shared_ptr<ui::Button> submintBtn_;
};
