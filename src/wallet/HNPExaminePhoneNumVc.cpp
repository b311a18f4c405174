/*
 * Binds a phone number to the account by means of a texted code. viewDidLoad builds the form,
 * getCodeClick requests a code and starts the countdown that tick runs on the code button, and
 * commitClick sends number and code together. Once the service accepts, the number and the
 * verified mark go to the local store, and after a short delay returnToProfile leaves the page.
 * The button's enabled state and title follow secondsLeft_ and countdown_, so these have to change
 * together.
 */
#include "wallet/HNPExaminePhoneNumVc.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "uikit/controls/Praise.h"
#include "uikit/controls/ThemedButton.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

namespace {

std::shared_ptr<ui::TextField> field(ui::Rect frame, const std::string& placeholder)
{
    auto text = std::make_shared<ui::TextField>(frame);
    text->setPlaceholder(placeholder);
    text->setFont(gfx::Font::systemFont(15));
    text->setBackgroundColor(ui::Color::rgb(255, 255, 255));
    // The empty 10-point view serves as a left margin for the text, and the Always mode below
    // keeps it there during editing too.
    text->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 10, frame.height()}));
    text->leftViewMode = ui::TextFieldViewMode::Always;
    text->keyboardType = ui::KeyboardType::NumberPad;
    return text;
}

} // namespace

void HNPExaminePhoneNumVc::viewDidLoad()
{
    navigationItem().setTitleView(QuilTools::getNavTitleView("验证手机号码", 0));
    const double W = ui::Screen::main().size().width;
    auto page = view();
    page->setBackgroundColor(ui::Color::rgb(242, 242, 242));
    // The page owns the buttons and the buttons own their handlers, so a strong pointer in a
    // handler would keep the page alive for good.
    const std::weak_ptr<HNPExaminePhoneNumVc> weak
        = std::static_pointer_cast<HNPExaminePhoneNumVc>(sharedController());

    phoneField_ = field({20, 84, W - 40, 44}, "请输入手机号码");
    // Length is counted in UTF-16 units. A number of 10 characters is not filled in, and the field
    // stays empty and editable.
    if (verityPhoneNumberJump && base::utf16Length(verityPhoneNumber) >= 11) {
        phoneField_->setText(verityPhoneNumber);
        phoneField_->setEnabled(false);
    }
    codeField_ = field({20, 138, W - 40 - 100, 44}, "请输入验证码");
    // On a screen 375 wide the code field ends at 255 and the button runs from 265 to 355, in line
    // with the phone field's right edge. Both are centred at y 160.
    codeButton_ = themedButton({W - 20 - 90, 142, 90, 36}, "获取验证码");
    codeButton_->titleLabel()->setFont(gfx::Font::systemFont(14));
    codeButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->getCodeClick();
    });
    commitButton_ = themedButton({20, 212, W - 40, 44}, "提交");
    commitButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->commitClick();
    });
    for (const std::shared_ptr<ui::View>& view :
        std::initializer_list<std::shared_ptr<ui::View>>{phoneField_, codeField_, codeButton_, commitButton_})
        page->addSubview(view);
}

void HNPExaminePhoneNumVc::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // The timer repeats, so without this it would go on ticking after the page has left the
    // screen.
    countdown_.invalidate();
}

void HNPExaminePhoneNumVc::getCodeClick()
{
    const std::string phone = phoneField_->text();
    // Checked before anything is sent, so a malformed number costs no request and starts no
    // countdown.
    if (!QuilTools::isPhoneNumber(phone)) {
        BrintUtil::showMsg("请输入正确的手机号码", "");
        return;
    }
    const std::weak_ptr<HNPExaminePhoneNumVc> weak
        = std::static_pointer_cast<HNPExaminePhoneNumVc>(sharedController());
    const base::Json parameters
        = {{"phone", phone}, {"app_kind", QuilTools::getApp_kind()}, {"type", "code"}};
    requestScope().add(
        NetRequest().urlStr(ApiUrl::sendClientSms(), parameters, [this, weak](const base::Json& reply) {
            // The countdown starts only once the service reports the code as sent; after a refusal
            // the button stays enabled for another try at once.
            if (base::intValue(reply, "ret") != 1) {
                BrintUtil::showMsg(base::stringValue(reply, "msg"), "发送失败");
                return;
            }
            // One countdown per button: a further code restarts it.
            secondsLeft_ = kCountdownSeconds;
            // Disabled for the whole countdown, so a tap cannot request another code until tick
            // enables it again.
            codeButton_->setEnabled(false);
            codeButton_->setTitle(std::to_string(kCountdownSeconds));
            countdown_ = base::RunLoop::main().schedule(1, true, [weak] {
                if (auto page = weak.lock())
                    page->tick();
            });
        }));
}

void HNPExaminePhoneNumVc::tick()
{
    // Counts down before showing: from 60 the first tick shows 59, the 59th shows 1, and the 60th
    // reaches 0 and restores the button.
    if (--secondsLeft_ > 0) {
        codeButton_->setTitle(std::to_string(secondsLeft_));
        return;
    }
    countdown_.invalidate();
    codeButton_->setEnabled(true);
    codeButton_->setTitle("获取验证码");
}

void HNPExaminePhoneNumVc::commitClick()
{
    view()->endEditing(true);
    const std::string phone = phoneField_->text();
    const std::string code = codeField_->text();
    if (!QuilTools::isPhoneNumber(phone) || code.empty()) {
        // When both entries are wrong the missing code is reported first; the number is named only
        // once a code is present.
        BrintUtil::showMsg(code.empty() ? "请输入验证码" : "请输入正确的手机号码", "");
        return;
    }
    const base::Json parameters = {{"phone", phone}, {"app_kind", QuilTools::getApp_kind()}, {"code", code}};
    // `phone` is captured by value, so the number stored later is the one that was submitted, even
    // if the field is edited while the request runs.
    requestScope().add(
        NetRequest().urlStr(ApiUrl::bangdingPhoneStr2(), parameters, [this, phone](const base::Json& reply) {
            // Any ret of 1 or more is accepted here, while getCodeClick wants exactly 1. A refusal
            // without a msg shows the network hint instead.
            if (base::intValue(reply, "ret") < 1) {
                BrintUtil::showMsg(base::stringOr(reply, "msg", "请检查网络连接"), "");
                return;
            }
            SQLDataBase store;
            store.updateValue(phone, "phone");
            store.updateValue("1", "verified");
            Praise::hudShowTextOnly("手机号绑定成功", sharedController());
            // The page stays up for kReturnDelay, 1.5 seconds, with the success message showing.
            base::after(kReturnDelay, requestScope().guard([this] { returnToProfile(); }));
        }));
}

void HNPExaminePhoneNumVc::returnToProfile()
{
    auto navigation = navigationController();
    // If the profile page cannot be popped to, the page goes back a single step; without a
    // navigation controller nothing happens.
    if (navigation && !ScreenRouter::popToScreen(navigation, routes::kMyProfile))
        navigation->popViewController(true);
}

void HNPExaminePhoneNumVc::touchesBegan(const ui::Touch&)
{
    // A number pad has no return key, so touching the page is the way to close it without
    // submitting.
    view()->endEditing(true);
}
