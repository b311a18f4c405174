/*
 * Shows one page with two independent forms, one for name and phone and one for the password, and
 * sends each as its own request. viewDidLoad builds the fields, fills the first form from stored
 * account values and wires the buttons to the action methods. The password fields report editing
 * to the page, which slides their form up and back down. Both positions derive from oldRect_, the
 * resting frame saved at load, so that value has to exist before editing starts.
 */
#include "account/change/ModifyViewController.h"

#include "account/AccountFlow.h"
#include "base/JsonValue.h"
#include "core/crypto/MyMD5.h"
#include "core/net/ApiUrl.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "uikit/support/Tint.h"

namespace {

// The empty 10-point left view, always shown, indents the text from the field's edge. The
// placeholder is used as given, so callers localize it first.
std::shared_ptr<ui::TextField> formField(double y, double width, const std::string& placeholder)
{
    auto field = std::make_shared<ui::TextField>(ui::Rect{20, y, width - 40, 40});
    field->setPlaceholder(placeholder);
    field->setFont(gfx::Font::systemFont(15));
    field->setBackgroundColor(ui::Color::rgb(255, 255, 255));
    field->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 10, 40}));
    field->leftViewMode = ui::TextFieldViewMode::Always;
    return field;
}

// The theme colour is read when the button is made; a later theme change does not reach it through
// this code.
std::shared_ptr<ui::Button> formButton(ui::Rect frame, const std::string& title, bool themed)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setCornerRadius(4);
    button->setClipsToBounds(true);
    button->setTitleColor(themed ? ui::Color::rgb(255, 255, 255) : ui::Color::rgb(80, 80, 80));
    button->setBackgroundColor(themed ? Tint::themeColorOrDefault() : ui::Color::rgb(220, 220, 220));
    return button;
}

// Unlike the two helpers above, this one localizes its text itself, so callers pass the raw key.
std::shared_ptr<ui::Label> caption(double y, double width, const std::string& text)
{
    auto label = std::make_shared<ui::Label>(ui::Rect{20, y, width - 40, 24});
    label->setFont(gfx::Font::systemFont(13));
    label->setTextColor(ui::Color::white(0.4));
    label->setText(QLLocalizable::localizedString(text));
    return label;
}

} // namespace

void ModifyViewController::viewDidLoad()
{
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    navigationItem().setTitle(QLLocalizable::localizedString("修改帐号信息"));
    const double W = ui::Screen::main().size().width;
    auto page = view();
    page->setBackgroundColor(ui::Color::rgb(242, 242, 242));
    const std::weak_ptr<ModifyViewController> weak = sharedAs<ModifyViewController>();
    // Binds a button to a member function. The tap handler holds the page weakly, because the page
    // owns the button through its view and a strong capture would form a cycle. Inside the
    // handler, page means the controller, not the view of the same name outside.
    auto wire = [weak](const std::shared_ptr<ui::Button>& button, void (ModifyViewController::*action)()) {
        button->addTarget(ui::TouchUpInside, [weak, action](ui::Control&) {
            if (auto page = weak.lock())
                ((*page).*action)();
        });
    };

    page->addSubview(caption(74, W, "用户资料"));
    modifyName_ = formField(100, W, QLLocalizable::localizedString("用户名"));
    modifyName_->setText(AccountFlow::stored("user_name"));
    modifyPhone_ = formField(145, W, QLLocalizable::localizedString("手机号码"));
    modifyPhone_->setText(AccountFlow::stored("phone"));
    page->addSubview(modifyName_);
    page->addSubview(modifyPhone_);
    auto information = formButton({20, 195, W - 40, 40}, QLLocalizable::localizedString("修改资料"), true);
    wire(information, &ModifyViewController::modifyInformationAction);
    page->addSubview(information);

    // Positions inside this container are relative to it: the old password field at 26 sits at 250
    // + 26 = 276 on the page. Grouping the fields lets a single frame change move them together
    // with their caption and button.
    passwordForm_ = std::make_shared<ui::View>(ui::Rect{0, 250, W, 240});
    passwordForm_->addSubview(caption(0, W, "修改密码"));
    modifyOldPassword_ = formField(26, W, QLLocalizable::localizedString("旧密码"));
    modifyNewPassword_ = formField(71, W, QLLocalizable::localizedString("新密码"));
    modifyAgainPassword_ = formField(116, W, QLLocalizable::localizedString("请确认新密码"));
    // Just these three fields get the page as delegate, so editing the name or phone leaves the
    // password form where it is.
    for (const auto& field : {modifyOldPassword_, modifyNewPassword_, modifyAgainPassword_}) {
        field->secureTextEntry = true;
        field->setDelegate(weak);
        passwordForm_->addSubview(field);
    }
    auto password = formButton({20, 166, W - 40, 40}, QLLocalizable::localizedString("修改密码"), true);
    wire(password, &ModifyViewController::modifyPasswordAction);
    passwordForm_->addSubview(password);
    page->addSubview(passwordForm_);
    // Taken while the form is at rest; pwdEditBegin and pwdEditEnd both compute from this copy.
    oldRect_ = passwordForm_->frame();

    // The form ends at 250 + 240 = 490, which puts this button at 500. It is a child of the page,
    // not of the form, so it stays put when the form is lifted.
    auto cancel = formButton({20, passwordForm_->frame().maxY() + 10, W - 40, 40}, localized("取消"), false);
    wire(cancel, &ModifyViewController::modifyCancelAction);
    page->addSubview(cancel);
}

void ModifyViewController::modifyInformationAction()
{
    const std::string name = modifyName_->text();
    const base::Json parameters = {{"name", name}, {"phone", modifyPhone_->text()}};
    // The callback keeps its own copy of the name, so what gets stored is the name that was sent,
    // even if the field is edited while the request runs.
    accountrequests::send(
        requestScope(), accountrequests::ChangeUserInfo{parameters}, [name](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                AccountFlow::showFailure(QLLocalizable::localizedString("修改用户资料失败"), result);
                return;
            }
            // Only the name: another stored value that happens to equal it stays as it is.
            SQLDataBase().updateValue(name, "user_name");
            BrintUtil::showMsg("", QLLocalizable::localizedString("修改成功"));
        });
}

void ModifyViewController::modifyPasswordAction()
{
    const std::string failed = QLLocalizable::localizedString("密码修改失败");
    // The typed texts are compared before hashing, and a mismatch such as "abc123" against
    // "abc124" ends here without a request.
    if (modifyNewPassword_->text() != modifyAgainPassword_->text()) {
        BrintUtil::showMsg(QLLocalizable::localizedString("新密码两次输入不一致"), failed);
        return;
    }
    const base::Json parameters = {{"phone_uid", BrintUtil::getUdidStr()},
        {"pwd", MyMD5::md5(modifyOldPassword_->text())}, {"new_pwd", MyMD5::md5(modifyNewPassword_->text())}};
    // The callback captures the failure text and not the page, so reporting the outcome needs none
    // of the fields.
    accountrequests::send(
        requestScope(), accountrequests::ChangePassword{parameters}, [failed](const ActionResult<ActionNone>& result) {
            if (result.isDone())
                BrintUtil::showMsg("", QLLocalizable::localizedString("密码修改成功"));
            else
                AccountFlow::showFailure(failed, result);
        });
}

// Edits live in the text fields until an action sends them, so leaving this way has no stored
// value to restore.
void ModifyViewController::modifyCancelAction()
{
    dismissViewController(true);
}

// Lifts from the resting frame and not from the current one, so repeated calls do not add up: with
// a rest position of 250 and a lift of 150 the form lands at 100 however often this runs.
void ModifyViewController::pwdEditBegin()
{
    auto form = passwordForm_;
    ui::Rect lifted = oldRect_;
    lifted.origin.y -= kLift;
    // The animation captures the form and the target frame by value, so it does not depend on the
    // locals of this method or on the page.
    ui::View::animate(0.3, [form, lifted] { form->setFrame(lifted); });
}

void ModifyViewController::pwdEditEnd()
{
    auto form = passwordForm_;
    const ui::Rect rest = oldRect_;
    ui::View::animate(0.3, [form, rest] { form->setFrame(rest); });
}

// Covers the direct children of the password form alone; touchesBegan also reaches the name and
// phone fields.
void ModifyViewController::dismissKeyBoard()
{
    for (const auto& subview : passwordForm_->subviews())
        subview->resignFirstResponder();
}

// Ending the edit of a password field this way also brings the form down again, through
// textFieldDidEndEditing.
void ModifyViewController::touchesBegan(const ui::Touch&)
{
    for (const auto& field :
        {modifyName_, modifyPhone_, modifyOldPassword_, modifyNewPassword_, modifyAgainPassword_})
        field->resignFirstResponder();
}

// Compares object addresses, so it holds as long as the members still point to the fields placed
// on the page. Before viewDidLoad they are null and nothing matches.
bool ModifyViewController::isPasswordField(const ui::TextField& field) const
{
    return &field == modifyOldPassword_.get() || &field == modifyNewPassword_.get()
        || &field == modifyAgainPassword_.get();
}

void ModifyViewController::textFieldDidBeginEditing(ui::TextField& field)
{
    if (isPasswordField(field))
        pwdEditBegin();
}

void ModifyViewController::textFieldDidEndEditing(ui::TextField& field)
{
    if (isPasswordField(field))
        pwdEditEnd();
}
