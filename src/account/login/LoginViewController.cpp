/*
 * Presents a login form in its own navigation controller and sends the account and password typed
 * there. tologinWithVC creates the page from its scene and viewDidLoad fills it through
 * initSubviews. A successful login is stored and then dismisses the whole navigation controller,
 * while registration and password retrieval are pushed onto it. The button handlers hold the page
 * weakly, as the page itself owns the buttons.
 */
#include "account/login/LoginViewController.h"

#include "account/AccountFlow.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "ui/BarButtonItem.h"
#include "ui/Factories.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "uikit/support/Tint.h"
#include "uikit/text/LabelSize.h"

namespace {

std::string localized(const char* key)
{
    return QLLocalizable::localizedString(key);
}

} // namespace

void LoginViewController::tologinWithVC(const std::shared_ptr<ui::ViewController>& controller, bool animated)
{
    auto page = std::dynamic_pointer_cast<LoginViewController>(
        ui::Factories::shared().instantiateController(kScene));
    // Covers a scene that yields no page of this class as well as a null presenter; nothing is
    // shown in either case.
    if (!page || !controller)
        return;
    page->hidesBottomBarWhenPushed = true;
    page->navigationItem().setTitle(localized("登录"));
    // The page owns its navigation item and, through it, this button. A strong capture would close
    // a cycle and keep the page alive after it is dismissed.
    const std::weak_ptr<LoginViewController> weak = page;
    page->navigationItem().setLeftBarButtonItem(
        std::make_shared<ui::BarButtonItem>(AccountFlow::backImage(), [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->back();
        }));
    // The page becomes the root of a new navigation controller. The methods below rely on that to
    // push further pages and to dismiss the flow.
    controller->presentViewController(std::make_shared<ui::NavigationController>(page), animated);
}

void LoginViewController::viewDidLoad()
{
    // An empty title leaves the pages pushed from here without a caption on their back button.
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    initSubviews();
}

void LoginViewController::initSubviews()
{
    const std::weak_ptr<LoginViewController> weak = sharedAs<LoginViewController>();
    navigationItem().setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(localized("注册"), [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->toRegisterVC();
        }));
    navigationItem().setTitle(localized("登录"));
    const double W = ui::Screen::main().size().width;
    auto page = view();
    auto backdrop = std::make_shared<ui::View>(page->bounds());
    backdrop->setBackgroundColor(ui::Color::rgb(242, 242, 242));
    page->addSubview(backdrop);
    // Assigned to a weak member: the page's view, which already has it as a subview, keeps the
    // backdrop alive.
    backgroundView_ = backdrop;

    userName_ = AccountFlow::formField({20, 94, W - 40, 44}, localized("UID/手机/用户名"));
    password_ = AccountFlow::formField({20, 148, W - 40, 44}, localized("6位以上密码"));
    password_->secureTextEntry = true;
    page->addSubview(userName_);
    page->addSubview(password_);

    // Sits over the right end of the password field and is added after it, so it lies on top and
    // gets the taps. At a width of 320 the field spans 20 to 300 and this button 256 to 300.
    auto display = ui::Button::make(ui::ButtonType::Custom, {W - 20 - 44, 148, 44, 44});
    display->setBackgroundImage(AccountFlow::image("secure_ico.png"));
    display->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto page = weak.lock())
            page->clickDisplayPwdBtn(std::static_pointer_cast<ui::Button>(sender.shared_from_this()));
    });
    page->addSubview(display);
    displayPwdBtn_ = display;

    loginBtn_ = ui::Button::make(ui::ButtonType::Custom, {20, 222, W - 40, 44});
    loginBtn_->setBackgroundColor(Tint::themeColorOrDefault());
    loginBtn_->setCornerRadius(2);
    loginBtn_->setClipsToBounds(true);
    loginBtn_->setTitle(localized("登录"));
    loginBtn_->setTitleColor(ui::Color::rgb(255, 255, 255));
    loginBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto page = weak.lock())
            page->loginAction(std::static_pointer_cast<ui::Button>(sender.shared_from_this()));
    });
    page->addSubview(loginBtn_);

    findPwdBtn_ = ui::Button::make(ui::ButtonType::Custom);
    findPwdBtn_->setTitle(localized("忘记密码"));
    findPwdBtn_->setTitleColor(ui::Color::rgb(128, 128, 128));
    findPwdBtn_->titleLabel()->setFont(gfx::Font::systemFont(14));
    // Wider than its design's 100 points for a longer word, keeping to the right margin.
    const double findWidth = LabelSize::buttonWidth(*findPwdBtn_, 100, 8);
    // The right edge stays at W - 20 whatever the width. On a 320-point screen a width of 100
    // starts at 200 and one of 130 at 170, both ending at 300.
    findPwdBtn_->setFrame({W - 20 - findWidth, 276, findWidth, 30});
    findPwdBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->forgetAction();
    });
    page->addSubview(findPwdBtn_);
}

void LoginViewController::loginAction(const std::shared_ptr<ui::Button>& button)
{
    password_->resignFirstResponder();
    userName_->resignFirstResponder();
    // The title doubles as the progress display, so each outcome in the callback has to replace
    // it.
    button->setTitle(localized("登录账号中..."));
    // The service reads both as typed; the request layer keeps the password out of the logs.
    const base::Json parameters = AccountFlow::webLoginParameters(userName_->text(), password_->text());
    // The callback holds the button by shared pointer but the page by a raw this, so the request
    // has to stay tied to this page's scope.
    accountrequests::send(requestScope(), accountrequests::LogIn{ApiUrl::loginUrlStr(), parameters},
        [this, button](const ActionResult<base::Json>& result) {
            if (!result.isDone()) {
                AccountFlow::showFailure(localized("登录失败"), result);
                button->setTitle(localized("登录账号"));
                return;
            }
            // The login is stored before the page goes, so the session is in place by the time the
            // dismissal starts.
            AccountFlow::storeLogin(result.data());
            if (auto navigation = navigationController())
                navigation->dismissViewController(true);
            button->setTitle(localized("登录账号成功"));
        });
}

void LoginViewController::toRegisterVC()
{
    auto navigation = navigationController();
    // The app setting picks the registration page: the SMS one when validation codes are on, the
    // plain one otherwise.
    auto next = ui::Factories::shared().instantiateController(
        KRAppSetting::standardSetting()->isOpenValidateCode ? "KRSmsRegisterVC" : "RegisterViewController");
    if (navigation && next)
        navigation->pushViewController(next, true);
}

void LoginViewController::forgetAction()
{
    auto navigation = navigationController();
    auto next = ui::Factories::shared().instantiateController("KRRetrievePassword");
    // Without a navigation controller or a scene the tap is dropped quietly.
    if (navigation && next)
        navigation->pushViewController(next, true);
}

void LoginViewController::back()
{
    // Dismisses through the navigation controller, which takes any pages above the root with it.
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
}

void LoginViewController::clickDisplayPwdBtn(const std::shared_ptr<ui::Button>& button)
{
    // Works on the field's current state, which initSubviews starts as hidden text.
    AccountFlow::toggleSecureEntry(*button, *password_);
}

void LoginViewController::touchesBegan(const ui::Touch&)
{
    // A touch on the page puts the keyboard away whichever field has it, so neither needs to be
    // tested first.
    userName_->resignFirstResponder();
    password_->resignFirstResponder();
}
