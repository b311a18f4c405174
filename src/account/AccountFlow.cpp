/*
 * Gathers the steps the account pages share: building controls, alerting, and turning what was
 * typed into request parameters. A record from appLoginRecord or registrationRecord passes through
 * encipheredOrRefuse, which yields either parameters to send or an alert and nothing. The checks
 * that ask the service run in the caller's RequestScope and go on through a callback, so they
 * return before the answer is known. The free functions keep no state of their own; what lasts is
 * the session store that storeLogin replaces, and the timer and button held by SmsCountdown.
 */
#include "account/AccountFlow.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/Utf16.h"
#include "core/app/NotifyNames.h"
#include "core/crypto/DesJsonField.h"
#include "core/crypto/MyMD5.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/TextMeasure.h"
#include "kits/Analytics.h"
#include "kits/CrashReporter.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AccountFlow {

gfx::Image image(std::string_view name)
{
    // A missing picture gives an empty image, so callers can hand the result straight to a control
    // without testing it.
    return gfx::Image::named(name).value_or(gfx::Image());
}

gfx::Image backImage()
{
    return image(wire("3.0-返回副本.png")).tinted(gfx::Color::rgb(50, 50, 50));
}

void toggleSecureEntry(ui::Button& button, ui::TextField& field)
{
    // The field's own flag is never read, so button and field must start in agreement: tag 0 with
    // a secured field. Otherwise the first tap sets what is already set.
    if (button.tag() == 0) {
        button.setBackgroundImage(image("noSecure_ico.png"));
        field.secureTextEntry = false;
        button.setTag(1);
    } else if (button.tag() == 1) {
        button.setBackgroundImage(image("secure_ico.png"));
        field.secureTextEntry = true;
        button.setTag(0);
    }
    field.setNeedsDisplay();
}

void moveView(const std::shared_ptr<ui::View>& view, double y)
{
    // The frame is read inside the block and only its y is replaced, so x and size stay as they
    // are. The captured pointer keeps the view alive as long as the block.
    ui::View::animate(0.3, [view, y] {
        ui::Rect frame = view->frame();
        frame.origin.y = y;
        view->setFrame(frame);
    });
}

void leave(const std::shared_ptr<ui::ViewController>& page)
{
    if (!page)
        return;
    // The pop below names no page, so call this while `page` is on top of its stack.
    auto navigation = page->navigationController();
    if (!navigation)
        page->dismissViewController(true);
    else if (navigation->viewControllers().size() > 1)
        navigation->popViewController(true);
    else
        navigation->dismissViewController(true);
}

gfx::Rect captionedFrame(
    const std::string& title, const gfx::Font& font, double right, double y, double least, double height)
{
    // The text width is rounded up and given 8 points of slack. With `least` 44, a 41.3 point
    // title gives 42 + 8 = 50; with `right` at 300 the frame starts at x = 250, so growth goes to
    // the left.
    const double width = std::max(least, std::ceil(gfx::textWidth(title, font)) + 8);
    return {right - width, y, width, height};
}

std::shared_ptr<ui::TextField> formField(gfx::Rect frame, const std::string& placeholder)
{
    auto field = std::make_shared<ui::TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setFont(gfx::Font::systemFont(15));
    field->setBackgroundColor(ui::Color::rgb(255, 255, 255));
    // The inset is an empty left view, 10 points wide; the mode Always keeps it there during
    // editing too.
    field->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 10, frame.height()}));
    field->leftViewMode = ui::TextFieldViewMode::Always;
    return field;
}

std::shared_ptr<ui::ImageView> addPageHead(ui::View& page, const PageHead& head, std::function<void()> close)
{
    const double W = ui::Screen::main().size().width;
    auto strip = std::make_shared<ui::View>(ui::Rect{0, 0, W, 20});
    strip->setBackgroundColor(ui::Color::rgb(242, 242, 242));
    page.addSubview(strip);

    auto closeButton = ui::Button::make(ui::ButtonType::Custom, head.closeFrame);
    closeButton->setImage(image(head.closeImage));
    closeButton->setImageEdgeInsets(head.closeInsets);
    // The button owns `close` from here on. A callback that holds its page strongly would keep the
    // page alive through its own subview, so it should capture the page weakly.
    closeButton->addTarget(ui::TouchUpInside, [close = std::move(close)](ui::Control&) { close(); });
    page.addSubview(closeButton);

    auto icon = std::make_shared<ui::ImageView>(image("AppIcon60x60@2x.png"));
    const double size = head.iconSize;
    // The frame is worked back from the centre: W 320, size 60 and centre y 80 give {130, 50, 60,
    // 60}. A radius of half the size then makes the square a circle.
    icon->setFrame({W / 2 - size / 2, head.iconCentreY - size / 2, size, size});
    icon->setCornerRadius(size / 2);
    icon->setClipsToBounds(true);
    page.addSubview(icon);
    return icon;
}

std::string stored(const std::string& key)
{
    return base::stringValue(*SQLDataBase::session(), key);
}

void storeLogin(const base::Json& reply)
{
    // Saving comes before posting, so that an observer reading the store in answer to the notice
    // finds the new session.
    SQLDataBase().save(reply);
    base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus, {}, reply);
}

void showFailure(const std::string& title, const std::string& reason)
{
    // showMsg takes the message first and the title second, the reverse of this function's order.
    BrintUtil::showMsg(QLLocalizable::localizedString("原因") + ":" + reason, title);
}

void showNotice(const std::string& message)
{
    BrintUtil::showMsg(message, "");
}

void reportTransportFailure(
    long tag, const std::string& name, const base::Json& parameters, const std::optional<net::HttpError>& error)
{
    // Callers may pass a result's error untested, since an empty one ends here.
    if (!error)
        return;
    // The failure's information as the request layer hands it to its one-block callers.
    base::Json failureInfo = error->userInfo;
    // An underlying error already in the information is kept; one is made from the code and
    // message only when there is none. This works on a copy, so the caller's error is unchanged.
    if (!failureInfo.contains("NSUnderlyingError"))
        failureInfo["NSUnderlyingError"] = {{"code", static_cast<int>(error->code)}, {"message", error->message}};
    auto& reporter = kits::CrashReporter::shared();
    reporter.setTag(tag);
    reporter.log(kits::CrashReporter::Info, "", wire("请求参数params = ") + base::toJsonString(parameters));
    reporter.log(kits::CrashReporter::Info, "", wire("错误信息request = ") + base::toJsonString(failureInfo));
    reporter.reportException(name, "BadRequest");
}

bool phoneLongEnough(const std::string& phone)
{
    // Length is counted in UTF-16 units and is all that is checked: eleven digits pass, ten do
    // not.
    if (base::utf16Length(phone) > 10)
        return true;
    BrintUtil::showMsg(localized("请输入手机号！"), localized("提示"));
    return false;
}

void checkRegistration(
    net::RequestScope& scope, const std::string& phone, bool wantRegistered, std::function<void()> proceed)
{
    using accountrequests::PhoneRegistration;
    accountrequests::send(scope, PhoneRegistration{phone},
        [wantRegistered, proceed = std::move(proceed)](const ActionResult<PhoneRegistration::Answer>& result) {
            // PhoneRegistration accepts any "ret", so a done result may still be the unwanted
            // state and the decision falls here. With `wantRegistered` false, "ret" 1 reads as
            // Registered, differs from Free and shows the answer's text. A result that is not done
            // has no answer, so its own message is shown.
            const auto wanted = wantRegistered ? PhoneRegistration::State::Registered : PhoneRegistration::State::Free;
            if (result.isDone() && result.data().state == wanted)
                proceed();
            else
                BrintUtil::showMsg(
                    result.isDone() ? result.data().message : result.message(), localized("提示"));
        });
}

void requestClientSms(net::RequestScope& scope, const std::string& phone, std::function<void()> accepted)
{
    accountrequests::send(scope, accountrequests::RegistrationSmsCode{phone},
        [accepted = std::move(accepted)](const ActionResult<ActionNone>& result) {
            // A Failed outcome, such as a reply without "msg", shows the title with an empty
            // message; other refusals take their text from failureText.
            if (result.isDone())
                accepted();
            else
                BrintUtil::showMsg(
                    result.outcome() == ActionOutcome::Failed ? std::string() : failureText(result),
                    localized("发送失败"));
        });
}

void recordRegisterEvent(const char* status)
{
    kits::Analytics::shared().event("register_event", {{"status", status}});
}

void confirmSendingCode(const std::string& phone, std::weak_ptr<ui::AlertViewDelegate> delegate)
{
    // This returns once the alert is shown; the choice arrives later at the delegate, which is
    // passed weakly so that it is not kept alive for the alert.
    BrintUtil::Showtitle("", localized("我们将发送 验证码 短信到这个号码：+86 ") + phone, localized("确定"),
        localized("取消"), std::move(delegate), 0)
        ->show();
}

base::Json appLoginRecord(const std::string& user, const std::string& password)
{
    return {{"user", user}, {"pwd", MyMD5::md5(password)}, {"app_kind", QuilTools::getApp_kind()},
        {"imei", QuilTools::getApp_Imei()}};
}

base::Json webLoginParameters(const std::string& user, const std::string& password)
{
    // The keys match those of appLoginRecord and only the form of "pwd" differs, so a mix-up of
    // the two would not show in the record's shape.
    return {{"user", user}, {"pwd", password}, {"app_kind", QuilTools::getApp_kind()},
        {"imei", QuilTools::getApp_Imei()}};
}

base::Json registrationRecord(const RegistrationForm& form)
{
    base::Json record = {{"phone", form.phone}, {"name", form.name}, {"pwd", form.password},
        {"imei", QuilTools::getApp_Imei()}, {"app_kind", QuilTools::getApp_kind()},
        {"tvx_ver", base::Bundle::main().infoString("app_ver")}};
    // Without a code the key is left out altogether; a code that is present but empty would still
    // be sent as "".
    if (form.smsCode)
        record["sms_code"] = *form.smsCode;
    return record;
}

std::optional<base::Json> encipheredOrRefuse(const base::Json& record, const std::string& failureTitle)
{
    // An empty result means the user has already been told, so the caller just returns without a
    // second alert.
    auto parameters = DesJsonField::parameters(record, DesJsonField::kKey);
    if (!parameters)
        showFailure(failureTitle, QLLocalizable::localizedString("输入内容过长"));
    return parameters;
}

void SmsCountdown::start(const std::shared_ptr<ui::Button>& button)
{
    // The old timer ends before anything else, so even a start with a null button stops a running
    // countdown.
    timer_.invalidate();
    button_ = button;
    if (!button)
        return;
    if (disablesButton_)
        button->setEnabled(false);
    // The title is the counter itself: tick reads the number back from it, so nothing else should
    // change the title during a run.
    button->setTitle(std::to_string(kSeconds));
    // The timer calls back through a bare `this`, so the object must stay in place while the timer
    // runs.
    timer_ = base::RunLoop::main().schedule(1, true, [this] { tick(); });
}

void SmsCountdown::stop()
{
    // Only the timer is touched; the title and the enabled state remain as the last tick left
    // them.
    timer_.invalidate();
}

void SmsCountdown::tick()
{
    auto button = button_.lock();
    // The button is held weakly, so once it has gone with its page the next tick ends the timer.
    if (!button) {
        timer_.invalidate();
        return;
    }
    // "60" becomes "59" on the first tick and "0" on the 60th; the 61st finds 0 and restores the
    // button. A title that does not begin with a number also parses as 0 and ends the run.
    const long left = std::strtol(button->titleForState(ui::StateNormal).c_str(), nullptr, 10);
    if (left != 0) {
        button->setTitle(std::to_string(left - 1));
        return;
    }
    button->setTitle(localized("发送"));
    button->setEnabled(true);
    timer_.invalidate();
}

} // namespace AccountFlow
