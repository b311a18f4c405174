#pragma once

#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

#include <memory>

// The older login page: account and password sent as typed to "c/login_community". Reached by no page
// of the client; kept with its own presenter.
class LoginViewController : public ui::ViewController {
public:
    static constexpr const char* kScene = "LoginView";

    // kept-uncalled: the older login page's presenter; the app-wide login gate is the new login page
    static void tologinWithVC(const std::shared_ptr<ui::ViewController>& controller, bool animated = true);

    void viewDidLoad() override;
    void initSubviews();
    void loginAction(const std::shared_ptr<ui::Button>& button);
    void toRegisterVC();
    void forgetAction();
    void back();
    void clickDisplayPwdBtn(const std::shared_ptr<ui::Button>& button);
    void touchesBegan(const ui::Touch& touch) override;

    const std::shared_ptr<ui::TextField>& userName() const { return userName_; }
    const std::shared_ptr<ui::TextField>& password() const { return password_; }
    const std::shared_ptr<ui::Button>& loginBtn() const { return loginBtn_; }
    const std::shared_ptr<ui::Button>& findPwdBtn() const { return findPwdBtn_; }
    std::shared_ptr<ui::Button> displayPwdBtn() const { return displayPwdBtn_.lock(); }

private:
    std::shared_ptr<ui::TextField> userName_;
    std::shared_ptr<ui::TextField> password_;
    std::shared_ptr<ui::Button> loginBtn_;
    std::shared_ptr<ui::Button> findPwdBtn_;
    std::weak_ptr<ui::Button> displayPwdBtn_;
    std::weak_ptr<ui::View> backgroundView_;
};
