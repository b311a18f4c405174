#pragma once

#include "account/login/LoginViewCell.h"
#include "account/register/OlderRegisterPage.h"

// The two older registration pages made in code: no bar, a close button and the round icon over
// rows of the login page's kind, the page sliding up while a field is edited.
class CodeBuiltRegisterPage : public OlderRegisterPage {
public:
    void viewDidLoad() override;

    void clickRegsBtn(const std::shared_ptr<ui::Button>& button);
    // The SMS-code button of the page with a code row: checks the phone, then asks before sending.
    void clickCodeBtn();
    // Both leave the page: popped when there is a page under it, else its flow is dismissed.
    void closePageBtn();
    void back();

    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void touchesBegan(const ui::Touch& touch) override;

    const std::shared_ptr<LoginViewCell>& phoneViewCell() const { return phoneViewCell_; }
    const std::shared_ptr<LoginViewCell>& codeViewCell() const { return codeViewCell_; }
    const std::shared_ptr<LoginViewCell>& nickNameViewCell() const { return nickNameViewCell_; }
    const std::shared_ptr<LoginViewCell>& passViewCell() const { return passViewCell_; }

protected:
    explicit CodeBuiltRegisterPage(bool withCode)
        : OlderRegisterPage(true)
        , withCode_(withCode)
    {
    }
    // Pushes `page` on `controller`'s navigation controller, whose bar hides.
    static void push(const std::shared_ptr<CodeBuiltRegisterPage>& page,
        const std::shared_ptr<ui::ViewController>& controller);
    // The page alone in a navigation controller without bar: what its route opens.
    static std::shared_ptr<ui::ViewController> flow(const std::shared_ptr<CodeBuiltRegisterPage>& page);

private:
    void initSubView();

    bool withCode_;
    std::shared_ptr<LoginViewCell> phoneViewCell_;
    std::shared_ptr<LoginViewCell> codeViewCell_;
    std::shared_ptr<LoginViewCell> nickNameViewCell_;
    std::shared_ptr<LoginViewCell> passViewCell_;
};
