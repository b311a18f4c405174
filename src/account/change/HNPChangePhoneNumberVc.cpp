/*
 * One page class serves both steps of changing the phone number, chosen by `verifyPassword_`. The
 * first step has the service check the login password, then either opens the phone examination
 * screen or pushes a second instance that asks for the new number. That second step enciphers the
 * number, sends it, and on success updates the session store and returns to the profile. Both
 * steps share the layout, the submit button and the length check; requests run in the page's own
 * scope.
 */
#include "account/change/HNPChangePhoneNumberVc.h"

#include "account/AccountFlow.h"
#include "account/AccountRequests.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/support/Tint.h"
#include "web/Routes.h"

namespace {

std::weak_ptr<HNPChangePhoneNumberVc> weakOf(HNPChangePhoneNumberVc& page)
{
    // The cast is unchecked and holds because `page` is itself the controller being shared.
    return std::static_pointer_cast<HNPChangePhoneNumberVc>(page.sharedController());
}

} // namespace

HNPChangePhoneNumberVc::HNPChangePhoneNumberVc(std::string phoneNumber, bool verifyPassword)
    : phoneNumber_(std::move(phoneNumber))
    , verifyPassword_(verifyPassword)
{
}

void HNPChangePhoneNumberVc::viewDidLoad()
{
    navigationItem().setTitleView(QuilTools::getNavTitleView(
        verifyPassword_ ? localized("验证登录密码") : localized("更换手机号码"), 0));
    const double W = ui::Screen::main().size().width;
    auto page = view();
    page->setBackgroundColor(ui::Color::rgb(242, 242, 242));

    auto current = std::make_shared<ui::Label>(ui::Rect{20, 84, W - 40, 30});
    current->setFont(gfx::Font::systemFont(14));
    current->setTextColor(ui::Color::rgb(120, 120, 120));
    current->setText(localized("当前手机号：") + phoneNumber_);
    page->addSubview(current);
    phoneNumLabel_ = current;

    auto field = std::make_shared<ui::TextField>(ui::Rect{20, 124, W - 40, 44});
    field->setBackgroundColor(ui::Color::rgb(255, 255, 255));
    field->setFont(gfx::Font::systemFont(15));
    field->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 10, 44}));
    field->leftViewMode = ui::TextFieldViewMode::Always;
    // The mode decides the input: hidden text for the password, a number pad for the phone.
    if (verifyPassword_) {
        field->secureTextEntry = true;
        field->setPlaceholder(localized("请输入你的登录密码"));
    } else {
        field->keyboardType = ui::KeyboardType::NumberPad;
        field->setPlaceholder(localized("请输入新的手机号码"));
    }
    page->addSubview(field);
    inputTextField_ = field;

    auto submit = ui::Button::make(ui::ButtonType::Custom, {20, 198, W - 40, 44});
    submit->setCornerRadius(4);
    submit->setClipsToBounds(true);
    submit->titleLabel()->setFont(gfx::Font::systemFont(16));
    submit->setTitle(verifyPassword_ ? localized("下一步") : localized("确定"));
    submit->setTitleColor(ui::Color::rgb(255, 255, 255));
    submit->setBackgroundColor(Tint::themeColorOrDefault());
    // The page owns the button and the button its handler, so the handler holds the page weakly to
    // avoid a circle.
    const auto weak = weakOf(*this);
    submit->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->submitClick();
    });
    page->addSubview(submit);
    submint_ = submit;
}

void HNPChangePhoneNumberVc::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // Focus is asked for once the page is on screen, so the keyboard comes up without a tap.
    if (auto field = inputTextField())
        field->becomeFirstResponder();
}

void HNPChangePhoneNumberVc::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // The keyboard does not outlive the page.
    view()->endEditing(true);
}

void HNPChangePhoneNumberVc::submitClick()
{
    auto field = inputTextField();
    const std::string typed = field ? field->text() : "";
    // Both steps use the same minimum, counted in UTF-16 units; input of exactly kMinInput units
    // passes.
    if (base::utf16Length(typed) < kMinInput) {
        AccountFlow::showNotice(localized("输入不正确"));
        return;
    }
    if (verifyPassword_)
        checkPassword(typed);
    else
        changePhone(typed);
}

void HNPChangePhoneNumberVc::checkPassword(const std::string& password)
{
    accountrequests::send(requestScope(), accountrequests::CheckPassword{password},
        [this](const ActionResult<ActionNone>& result) {
            // A transport failure of the check shows nothing.
            if (result.error())
                return;
            // Transport failures have already left above, so what remains here is an answer from
            // the service, whose text is shown.
            if (!result.isDone()) {
                AccountFlow::showNotice(result.message());
                return;
            }
            // Either condition is enough: the app setting asks for validation, or the session
            // marks the member as verified. Both lead to the examination screen instead of the
            // plain second step.
            if (KRAppSetting::standardSetting()->isOpenValidateCode
                || base::boolValue(*SQLDataBase::session(), "verified")) {
                ScreenRouter::shared().open(routes::kExaminePhone, {{"otherJump", true}}, sharedController());
                return;
            }
            // The new page gets the same current number for its label, and `false` switches it to
            // asking for the new one. It goes on top of this page, which stays on the stack.
            auto next = std::make_shared<HNPChangePhoneNumberVc>(phoneNumber_, false);
            if (auto navigation = navigationController())
                navigation->pushViewController(next, true);
        });
}

void HNPChangePhoneNumberVc::changePhone(const std::string& phone)
{
    // The new number travels only inside the enciphered record; "uid" is added outside it, next to
    // the resulting "key".
    const base::Json record = {{"phone", phone}, {"app_kind", QuilTools::getApp_kind()}};
    // The empty title leaves the alert with its reason alone.
    auto key = AccountFlow::encipheredOrRefuse(record, "");
    if (!key)
        return;
    base::Json parameters = {{"uid", QuilTools::getUidStr()}};
    parameters.update(*key);
    AccountFlow::sendChange(requestScope(), accountrequests::ChangePhoneNumber{parameters}, [this, phone] {
            // The store changes only after the service has accepted, so a refused change leaves
            // the old number in the session.
            SQLDataBase().updateValue(phone, "phone");
            Praise::hudShowTextOnly(localized("手机号码修改成功"), sharedController());
            // The wait leaves the success text on screen before the page goes. The delayed call is
            // wrapped by the page's scope because it uses a bare `this`.
            base::after(kReturnDelay, requestScope().guard([this] { returnToProfile(); }));
        });
}

void HNPChangePhoneNumberVc::returnToProfile()
{
    // The target is named by its route, not by a count of pages, so both steps are left at once
    // however many pages lie between.
    ScreenRouter::popToScreen(navigationController(), routes::kMyProfile);
}

void HNPChangePhoneNumberVc::touchesBegan(const ui::Touch&)
{
    // A touch on the page outside the field puts the keyboard away.
    view()->endEditing(true);
}
