#pragma once

#include "account/AccountFlow.h"
#include "core/net/ActionRequest.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// What the older registration pages share: the registration in the clear through "c/regist_auto", the
// automatic login through "c/login_community" that closes the presented flow, the SMS-code request
// with its countdown on the pages that ask for a code, and the register button and agreement line of
// the two scenes.
class OlderRegisterPage : public ui::ViewController,
                          public ui::TextFieldDelegate,
                          public ui::AlertViewDelegate {
public:
    // Whether the input may be sent; the first failing check shows its alert.
    virtual bool isOkInput() = 0;
    // Logs the new member in; on success stores the reply and closes the flow.
    void login();
    // Sends the SMS-code request; an accepted one starts the countdown.
    void requestAuthCode();
    bool isCountingDown() const { return authTimer_.isRunning(); }

    // The fields every page fills in; no code field on the pages without SMS code.
    const std::shared_ptr<ui::TextField>& phoneField() const { return phoneField_; }
    const std::shared_ptr<ui::TextField>& codeField() const { return codeField_; }
    const std::shared_ptr<ui::TextField>& nameField() const { return nameField_; }
    const std::shared_ptr<ui::TextField>& passwordField() const { return passwordField_; }
    const std::shared_ptr<ui::Button>& registBtn() const { return registBtn_; }
    const std::shared_ptr<ui::Button>& codeBtn() const { return codeButton_; }
    // The scenes only.
    const std::shared_ptr<ui::Button>& displayPwdBtn() const { return displayPwdBtn_; }
    const std::shared_ptr<ui::Button>& agreementBtn() const { return agreementBtn_; }
    const std::shared_ptr<ui::Label>& agreementLab() const { return agreementLab_; }

    // The scenes' register button: the fields close the keyboard, the input is checked, then sent.
    void registerAction(const std::shared_ptr<ui::Button>& button);
    // The scenes' show-password button, its state in its tag.
    virtual void clickDisplayPwdBtn(const std::shared_ptr<ui::Button>& button);
    // Taps beside the fields close the keyboard.
    void touchesBegan(const ui::Touch& touch) override;

    void viewWillDisappear(bool animated) override;
    // The confirmation of the SMS code: "确定" sends it.
    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

protected:
    // `codeBuilt`: the pages made in code, which record analytics events and whose countdown disables
    // the button.
    explicit OlderRegisterPage(bool codeBuilt);

    // The register button's action once the page has checked nothing is missing.
    void registerWith(const std::shared_ptr<ui::Button>& button);
    template <typename Page> std::weak_ptr<Page> weakAs() { return sharedAs<Page>(); }

    // The scenes: the title "注册", the fields one under the other below the bar (the password
    // hidden, with its show button), the register button and the agreement line.
    struct SceneField {
        std::shared_ptr<ui::TextField>* slot;
        const char* placeholder;
    };
    void buildScene(const std::vector<SceneField>& fields, const std::string& registerTitle);
    // The input checks in their order: true when all hold, else the first failing one's alert
    // (without title).
    struct Check {
        bool holds;
        std::string refusal;
    };
    static bool allHold(std::initializer_list<Check> checks);
    static bool longerThan(const std::shared_ptr<ui::TextField>& field, size_t characters);
    // A phone of more than 10 characters; else the "提示" alert.
    bool phoneLongEnough() const;
    std::string textOf(const std::shared_ptr<ui::TextField>& field) const
    {
        return field ? field->text() : "";
    }

    // The fields every page fills in; `codeField_` stays null on the pages without SMS code.
    std::shared_ptr<ui::TextField> phoneField_;
    std::shared_ptr<ui::TextField> codeField_;
    std::shared_ptr<ui::TextField> nameField_;
    std::shared_ptr<ui::TextField> passwordField_;
    std::shared_ptr<ui::Button> codeButton_;
    std::shared_ptr<ui::Button> registBtn_;
    std::shared_ptr<ui::Button> displayPwdBtn_;
    std::shared_ptr<ui::Button> agreementBtn_;
    std::shared_ptr<ui::Label> agreementLab_;

private:
    void addAgreementLine(double y);
    void registered(const ActionResult<base::Json>& result, const std::shared_ptr<ui::Button>& button);

    bool codeBuilt_;
    AccountFlow::SmsCountdown authTimer_;
};
