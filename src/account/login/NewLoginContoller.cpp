/*
 * Runs the login page that serves two kinds of account, app and website, from the same two fields.
 * currentLoginWithWeb_ holds the mode: webLoginBtnClick flips it, applyModeTexts shows it, and
 * clickLoginBtn uses it to choose the address and the form of the parameters. A login passes from
 * isOkInput through the request to loginDone, which stores the result, closes the page and, for
 * app accounts, starts the follow-up work. The website link exists when WebLogin allowed it as the
 * page loaded.
 */
#include "account/login/NewLoginContoller.h"

#include "account/AccountFlow.h"
#include "account/register/QuilRegisterController.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"
#include "core/app/DeviceActions.h"
#include "core/app/LaunchOptions.h"
#include "core/app/WebLogin.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/TextMeasure.h"
#include "kits/Analytics.h"
#include "ui/Application.h"
#include "ui/Factories.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/KRVStaticUtil.h"
#include "uikit/support/Tint.h"
#include "web/KRHtmlToApp.h"

#include <algorithm>
#include <cmath>

namespace {

const ui::Color kPageGrey = ui::Color::rgb(242, 242, 242);
const ui::Color kLinkGrey = ui::Color::rgb(183, 183, 183);
constexpr const char* kLoginTitle = "登录账号";
constexpr const char* kRetrieveScene = "KRRetrievePassword";
// Only small screens move the page up for the keyboard.
constexpr double kSmallScreenHeight = 600;

// A link at the page's foot: 60 points, or as wide as its words need ("Website account").
double linkWidth(const std::string& title)
{
    // Text 45.2 points wide gives 46 + 8 = 54 and is raised to 60; text 70.3 wide gives 71 + 8 =
    // 79.
    return std::max(60.0, std::ceil(gfx::textWidth(title, gfx::Font::systemFont(12))) + 8);
}

std::shared_ptr<ui::Button> linkButton(const std::string& title, ui::Point centre)
{
    // The caller gives a centre and the width comes from the title, so the frame has to be worked
    // back from both. A centre at H - 20 puts the link from H - 35 to H - 5.
    const double width = linkWidth(title);
    auto button = ui::Button::make(ui::ButtonType::Custom, {centre.x - width / 2, centre.y - 15, width, 30});
    button->setTitle(title);
    button->titleLabel()->setFont(gfx::Font::systemFont(12));
    button->setTitleColor(kLinkGrey);
    return button;
}

} // namespace

void NewLoginContoller::tologinWithVC(const std::shared_ptr<ui::ViewController>& controller)
{
    tologinWithVC(controller, true);
}

void NewLoginContoller::tologinWithVC(const std::shared_ptr<ui::ViewController>& controller, bool animated)
{
    // A null presenter is ignored, and no page is built for it.
    if (controller)
        controller->presentViewController(loginFlow(), animated);
}

std::shared_ptr<ui::NavigationController> NewLoginContoller::loginFlow()
{
    auto page = std::make_shared<NewLoginContoller>();
    page->hidesBottomBarWhenPushed = true;
    auto navigation = std::make_shared<ui::NavigationController>(page);
    // The page draws its own close button, so the bar is hidden before the flow is first shown.
    navigation->setNavigationBarHidden(true, true);
    return navigation;
}

void NewLoginContoller::viewDidLoad()
{
    // Must be read before buildPage, which uses it to decide whether the website link exists and
    // where the registration link goes.
    allowLoginWithWeb_ = WebLogin::isAllowLoginWithWeb();
    buildPage();
}

// The page has no bar: it hides it whenever it comes back, however the member left the page above
// (its back button, an edge swipe).
void NewLoginContoller::viewWillAppear(bool animated)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void NewLoginContoller::buildPage()
{
    const auto self = sharedAs<NewLoginContoller>();
    // The handlers capture this weak pointer, since the page owns the buttons that own them; the
    // strong self serves to set the field delegates.
    const std::weak_ptr<NewLoginContoller> weak = self;
    const gfx::Size screen = ui::Screen::main().size();
    const double W = screen.width;
    const double H = screen.height;
    auto page = view();
    page->setBackgroundColor(kPageGrey);

    auto icon = AccountFlow::addPageHead(
        *page, {{15, 30, 36, 36}, "login_close_button", {0, 0, 22, 22}, 139, 90}, [weak] {
            if (auto page = weak.lock())
                page->closePageBtn();
        });

    // The upper part is chained by frames: the box starts 38 below the icon, the login button 25
    // below the box, the forgotten password link 5 below that. Moving the icon moves them all,
    // while the links at the foot are placed from H.
    auto box = std::make_shared<ui::View>(ui::Rect{37.5, icon->frame().maxY() + 38, W - 75, 100});
    box->setBackgroundColor(ui::Color::clear());
    auto boxImage = std::make_shared<ui::ImageView>(AccountFlow::image("Login_box.png"));
    boxImage->setFrame({0, 2, W - 75, 100});
    boxImage->setUserInteractionEnabled(true);
    box->addSubview(boxImage);
    page->addSubview(box);
    containerView_ = box;

    // The row lays itself out against the screen's width, but the box starts 37.5 points in. The
    // negative x cancels that, so the field's 93 points from the left edge hold on the screen as
    // they do in the row.
    loginViewCell_ = std::make_shared<LoginViewCell>(ui::Rect{-37.5, 0, W, 50});
    loginViewCell_->setHeadImage(AccountFlow::image("login_change_name_ico"));
    loginViewCell_->setPlaceHodler(localized("UID/手机"));
    loginViewCell_->inputTextField()->accessibilityIdentifier = "login-account";
    box->addSubview(loginViewCell_);

    passViewCell_ = std::make_shared<LoginViewCell>(ui::Rect{-37.5, 50, W, 50});
    passViewCell_->setHeadImage(AccountFlow::image("login_pass.png"));
    passViewCell_->setPlaceHodler(localized("6位以上密码"));
    passViewCell_->setIsPwd(true);
    passViewCell_->inputTextField()->accessibilityIdentifier = "login-password";
    box->addSubview(passViewCell_);
    // The delegate calls move the page up and down around the keyboard on small screens.
    loginViewCell_->inputTextField()->setDelegate(self);
    passViewCell_->inputTextField()->setDelegate(self);

    auto login = ui::Button::make(ui::ButtonType::Custom, {37.5, box->frame().maxY() + 25, W - 75, 40});
    login->setCornerRadius(4);
    login->accessibilityIdentifier = "login-button";
    login->setTitle(localized(kLoginTitle));
    login->titleLabel()->setFont(gfx::Font::systemFont(15));
    login->setTitleColor(ui::Color::rgb(255, 255, 255));
    login->setBackgroundColor(Tint::themeColorOrDefault());
    login->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto page = weak.lock())
            page->clickLoginBtn(std::static_pointer_cast<ui::Button>(sender.shared_from_this()));
    });
    page->addSubview(login);
    loginBtn_ = login;

    // Right-aligned under the login button's right edge, as wide as its words need (90 points at
    // least, the tap area of the Chinese).
    const std::string forgotTitle = localized("忘记密码?");
    // The right edge stays at W - 37.5: on a 320-point screen a width of 90 spans 192.5 to 282.5,
    // and a longer text grows to the left.
    const double forgotWidth
        = std::max(90.0, std::ceil(gfx::textWidth(forgotTitle, gfx::Font::systemFont(12))) + 4);
    auto forgot = ui::Button::make(
        ui::ButtonType::Custom, {W - 37.5 - forgotWidth, login->frame().maxY() + 5, forgotWidth, 30});
    forgot->setTitle(forgotTitle);
    forgot->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    forgot->titleLabel()->setFont(gfx::Font::systemFont(12));
    forgot->setTitleColor(ui::Color::rgb(121, 176, 227));
    forgot->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->clickForgitPwd();
    });
    page->addSubview(forgot);

    if (allowLoginWithWeb_) {
        // The two links meet at the divider in the middle; the left one holds either of its captions.
        const double webWidth = std::max(linkWidth(localized("网站账号")), linkWidth(localized("APP账号")));
        auto web = linkButton(localized("网站账号"), {W / 2 - webWidth / 2, H - 20});
        // linkButton sized the link for its first caption alone, so the frame is set again with
        // the shared width, ending exactly at the middle.
        web->setFrame({W / 2 - webWidth, web->frame().y(), webWidth, web->frame().height()});
        web->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto page = weak.lock())
                page->webLoginBtnClick();
        });
        page->addSubview(web);
        webLoginBtn_ = web;
        auto divider = std::make_shared<ui::View>(ui::Rect{W / 2 - 0.5, H - 22 - 7.5, 1, 15});
        divider->setBackgroundColor(ui::Color::rgb(204, 204, 204));
        page->addSubview(divider);
    }
    // Beside the website link, half the width is added to the middle so that the left edge meets
    // the divider: at W = 320 and a width of 60 the centre is 190 and the link spans 160 to 220.
    // On its own it is centred at 160.
    auto enrol = linkButton(localized("注册账号"),
        {allowLoginWithWeb_ ? W / 2 + linkWidth(localized("注册账号")) / 2 : W / 2, H - 20});
    enrol->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->clickToGegister();
    });
    page->addSubview(enrol);
    registerBtn_ = enrol;
}

bool NewLoginContoller::isOkInput()
{
    if (loginViewCell_->inputTextField()->text().empty()) {
        AccountFlow::showNotice(localized("账号不能为空！"));
        return false;
    }
    // The length is counted in UTF-16 units, not bytes or visible characters: "12345" is refused
    // and "123456" passes, and a character outside the basic plane counts as two. The rule holds
    // for both modes, whatever the hint says.
    if (base::utf16Length(passViewCell_->inputTextField()->text()) <= 5) {
        AccountFlow::showNotice(localized("请输入6位以上的密码！"));
        return false;
    }
    return true;
}

void NewLoginContoller::clickLoginBtn(const std::shared_ptr<ui::Button>& button)
{
    if (!isOkInput())
        return;
    const std::string user = loginViewCell_->inputTextField()->text();
    const std::string password = passViewCell_->inputTextField()->text();
    // Changed after the checks, so refused input leaves the title as it was. From here each way
    // out has to set the title again.
    button->setTitle(localized("登录账号中..."));

    std::string action;
    base::Json parameters;
    if (currentLoginWithWeb_) {
        action = ApiUrl::loginWEBUrlStr();
        parameters = AccountFlow::webLoginParameters(user, password);
    } else {
        // App logins send an enciphered record, website logins plain parameters. If enciphering
        // yields nothing, no request goes out and the title is put back for another try.
        auto enciphered = AccountFlow::encipheredOrRefuse(
            AccountFlow::appLoginRecord(user, password), localized("登录失败"));
        if (!enciphered) {
            button->setTitle(localized(kLoginTitle));
            return;
        }
        action = ApiUrl::newLoginAPPUrlStr();
        parameters = std::move(*enciphered);
    }
    // The mode is fixed for this request here. The member can flip the page while the answer is on
    // its way, and the follow-up must match the account that was sent.
    const bool appAccount = !currentLoginWithWeb_;
    accountrequests::send(requestScope(), accountrequests::LogIn{action, parameters},
        [this, appAccount, parameters, button](const ActionResult<base::Json>& result) {
            // Runs ahead of loginDone and has no effect on the outcome shown there; website logins
            // are not reported.
            if (appAccount)
                AccountFlow::reportTransportFailure(11585, "Login", parameters, result.error());
            loginDone(result, appAccount, button);
        });
}

void NewLoginContoller::loginDone(
    const ActionResult<base::Json>& result, bool appAccount, const std::shared_ptr<ui::Button>& button)
{
    if (!result.isDone()) {
        AccountFlow::showFailure(localized("登录失败"), result);
        button->setTitle(localized(kLoginTitle));
        return;
    }
    // Comes before the follow-up calls, because uploadPushToken reads the member's uid to send
    // along.
    AccountFlow::storeLogin(result.data());
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
    if (appAccount) {
        // Options still present from the launch take the member on to the message box once the
        // login flow is being dismissed.
        if (!LaunchOptions::shared().launchOptions.is_null()) {
            KRHtmlToApp::jumpToMsgBox();
        }
        uploadPushToken();
    }
    button->setTitle(localized("登录账号成功"));
    if (appAccount)
        getUserPm();
}

void NewLoginContoller::uploadPushToken()
{
    // Without a stored token an empty one is sent; the request is not skipped.
    const std::string token = base::UserDefaults::standard().stringForKey("pushToken").value_or("");
    // The login stands whatever the push service answers.
    ActionRequest::send(deviceactions::UploadPushToken{token, QuilTools::getUidStr()}, nullptr);
}

void NewLoginContoller::getUserPm()
{
    // The callback captures nothing from the page, which is being dismissed by now.
    KRVStaticUtil::getUserPmWithComplete(
        [](const std::shared_ptr<KrvUserPm>& pm) { KRVStaticUtil::setStoredUserPm(pm->pmValue()); });
}

void NewLoginContoller::webLoginBtnClick()
{
    // If the box is gone the turn is skipped, but the mode still changes below.
    if (auto box = containerView()) {
        // The box turns edge-on about its vertical axis and back.
        ui::View::animateKeyframes(0.5, 0, 0, [box] {
            // Key frame times are fractions of the 0.5 seconds, so the box is edge-on after 0.25
            // seconds.
            ui::View::addKeyframe(0, 0.5, [box] { box->setTransform(gfx::AffineTransform::scaling(0, 1)); });
            ui::View::addKeyframe(0.5, 0.5, [box] { box->setTransform(gfx::AffineTransform::identity()); });
        });
    }
    // The flag flips at once but the texts follow later, so a login tapped during the turn already
    // uses the new mode.
    currentLoginWithWeb_ = !currentLoginWithWeb_;
    const std::weak_ptr<NewLoginContoller> weak = sharedAs<NewLoginContoller>();
    // The delay matches the moment the box is edge-on, which hides the change of hints. After two
    // quick taps both calls read the flag as it then stands, so the texts settle on the final
    // mode.
    base::RunLoop::main().after(0.25, [weak] {
        if (auto page = weak.lock())
            page->applyModeTexts();
    });
}

void NewLoginContoller::applyModeTexts()
{
    const bool web = currentLoginWithWeb_;
    loginViewCell_->setPlaceHodler(web ? localized("用户名") : localized("UID/手机"));
    passViewCell_->setPlaceHodler(web ? localized("请输入密码") : localized("6位以上密码"));
    // The caption names the mode a tap would switch to, not the current one.
    if (auto button = webLoginBtn())
        button->setTitle(web ? localized("APP账号") : localized("网站账号"));
}

void NewLoginContoller::clickToGegister()
{
    view()->endEditing(true);
    kits::Analytics::shared().event("click_event", {{"name", "TO_LOGIN"}});
    QuilRegisterController::toRegisterWithVC(sharedController());
}

void NewLoginContoller::clickForgitPwd()
{
    view()->endEditing(true);
    auto reset = ui::Factories::shared().instantiateController(kRetrieveScene);
    auto navigation = navigationController();
    if (!reset || !navigation)
        return;
    // The flow hides the bar, so it has to come back for the page being pushed; viewWillAppear
    // hides it again on return.
    navigation->setNavigationBarHidden(false, true);
    navigation->pushViewController(reset, true);
}

void NewLoginContoller::closePageBtn()
{
    view()->endEditing(true);
    dismissViewController(true);
}

void NewLoginContoller::moveViewTo(double y)
{
    AccountFlow::moveView(view(), y);
}

bool NewLoginContoller::textFieldShouldBeginEditing(ui::TextField&)
{
    // A screen 568 points high moves the page up by 130; one of 667 leaves it in place. Editing is
    // allowed in both cases.
    if (ui::Screen::main().size().height < kSmallScreenHeight)
        moveViewTo(-130);
    return true;
}

void NewLoginContoller::textFieldDidBeginEditing(ui::TextField&)
{
    // Sets the same offset again, in case the other field's end of editing returned the page to 0
    // in between.
    if (ui::Screen::main().size().height < kSmallScreenHeight)
        moveViewTo(-130);
}

void NewLoginContoller::textFieldDidEndEditing(ui::TextField&)
{
    if (ui::Screen::main().size().height < kSmallScreenHeight)
        moveViewTo(0);
}

void NewLoginContoller::touchesBegan(const ui::Touch&)
{
    view()->endEditing(true);
    // Puts the page back on a touch even if no field was being edited.
    if (ui::Screen::main().size().height < kSmallScreenHeight)
        moveViewTo(0);
}
