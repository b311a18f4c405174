/*
 * Builds a page with two input fields and two buttons, and turns the typed phone and new password
 * into a message for the administrator's account. The first button runs the check, which copies
 * both fields into members; only if it passes is the text composed from those copies and the
 * message scene opened. message() and intoSendView() therefore count on checkInput() having run
 * first. The second button only shows a notice.
 */
#include "account/password/FindPwdViewController.h"

#include "base/Utf16.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "uikit/controls/ThemedButton.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

namespace {

std::string text(const char* key)
{
    return QLLocalizable::localizedString(key);
}

} // namespace

void FindPwdViewController::viewDidLoad()
{
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    const double W = ui::Screen::main().size().width;
    auto page = view();
    page->setBackgroundColor(ui::Color::rgb(242, 242, 242));
    // The page keeps the buttons and the buttons keep their handlers, so a strong pointer captured
    // there would be a cycle that never frees the page.
    const std::weak_ptr<FindPwdViewController> weak = sharedAs<FindPwdViewController>();

    // The fields land at y 94 and 148, leaving y at 202; the buttons add 20 more and land at 222
    // and 276.
    double y = 94;
    for (auto* input : {&phoneText_, &pwdText_}) {
        *input = std::make_shared<ui::TextField>(ui::Rect{20, y, W - 40, 44});
        (*input)->setFont(gfx::Font::systemFont(15));
        (*input)->setBackgroundColor(ui::Color::rgb(255, 255, 255));
        (*input)->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 10, 44}));
        (*input)->leftViewMode = ui::TextFieldViewMode::Always;
        page->addSubview(*input);
        y += 54;
    }
    phoneText_->setPlaceholder(text("手机号码"));
    pwdText_->setPlaceholder(text("新密码(6位以上)"));

    for (auto* button : {&msgFindPwd_, &simFindPwdBtn_}) {
        *button = themedButton({20, y + 20, W - 40, 44}, "");
        page->addSubview(*button);
        y += 54;
    }
    msgFindPwd_->setTitle(text("私信改密"));
    msgFindPwd_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->smsFindPwd();
    });
    simFindPwdBtn_->setTitle(text("SIM卡改密"));
    simFindPwdBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->simFindPwd();
    });
}

void FindPwdViewController::smsFindPwd()
{
    if (checkInput())
        intoSendView();
}

bool FindPwdViewController::checkInput()
{
    phone_ = phoneText_->text();
    pwd_ = pwdText_->text();
    // Lengths count UTF-16 units, so 5 is refused and 6 passes. With both inputs too short, only
    // the password notice shows.
    if (base::utf16Length(pwd_) <= 5) {
        BrintUtil::showMsg(text("密码长度不能少于6位"), text("密码输入错误"));
        return false;
    }
    // Eleven units or more pass; nothing checks that they are digits.
    if (base::utf16Length(phone_) <= 10) {
        BrintUtil::showMsg(text("请输入正确的手机号码"), text("手机号码输入不正确"));
        return false;
    }
    return true;
}

std::string FindPwdViewController::message() const
{
    return text("管理员您好,我的密码丢失,请帮忙改密码,新密码") + ":" + pwd_ + "," + text("我的手机号码") + ":"
        + phone_;
}

void FindPwdViewController::intoSendView()
{
    // The member asks for the new password in the message itself: the administrator sets it by hand.
    const base::Json parameters
        = {{"uid", kAdministrator}, {"name", text("系统管理员")}, {routes::kMessageSceneText, message()}};
    // Presents from the navigation controller when there is one, otherwise from the page itself.
    auto from = navigationController() ? std::static_pointer_cast<ui::ViewController>(navigationController())
                                       : sharedController();
    ScreenRouter::shared().open(routes::kMessageScene, parameters, from, ScreenRouter::How::Present);
}

void FindPwdViewController::simFindPwd()
{
    BrintUtil::showMsg(text("请等待官方更新通知,或者使用私信方式改密"), text("此功能尚未开放"));
}
