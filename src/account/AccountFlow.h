#pragma once

#include "account/AccountRequests.h"

#include "base/Json.h"
#include "base/RunLoop.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "net/HttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {
class AlertViewDelegate;
class Button;
class ImageView;
class TextField;
class View;
class ViewController;
} // namespace ui

// What every account page does the same way: storing a login, telling a refusal, reporting a
// transport failure, building and sending the login and registration forms, counting down an SMS
// button.
namespace AccountFlow {

// A picture of the bundle, or an empty one when it has none.
gfx::Image image(std::string_view name);

// The back arrow of the account pages' bars, dark on the light bar.
gfx::Image backImage();

// The show-password button, its state in its tag: 0 shows the password (tag 1), 1 hides it (tag 0);
// another tag changes nothing.
void toggleSecureEntry(ui::Button& button, ui::TextField& field);

// Moves a page's view to `y` in 0.3 s, out of the keyboard's way or back.
void moveView(const std::shared_ptr<ui::View>& view, double y);

// Pops `page` off its navigation controller, animated, or dismisses it when it has none. A page at the
// root of its stack has nothing to pop back to: its navigation controller is dismissed.
void leave(const std::shared_ptr<ui::ViewController>& page);

// The frame of a button captioned `title` in `font` whose right edge stays at `right`: `least` wide, or
// wider when its words need it (English and Tibetan outgrow the Chinese design).
gfx::Rect captionedFrame(
    const std::string& title, const gfx::Font& font, double right, double y, double least, double height);

// A white text field of the older account pages, its text inset by 10 points.
std::shared_ptr<ui::TextField> formField(gfx::Rect frame, const std::string& placeholder);

// The head of the full-screen login and registration pages: the grey status strip, a close button and
// the round application icon, whose bottom the form starts from.
struct PageHead {
    gfx::Rect closeFrame;
    std::string closeImage;
    gfx::EdgeInsets closeInsets;
    double iconCentreY = 0;
    double iconSize = 0;
};
std::shared_ptr<ui::ImageView> addPageHead(ui::View& page, const PageHead& head, std::function<void()> close);

// A value of the session store as text ("" when absent).
std::string stored(const std::string& key);

// Replaces the whole session store with a login reply and announces the login with it.
void storeLogin(const base::Json& reply);

// The alert of a refused request: `title`, message "原因:<reason>", one "确定".
void showFailure(const std::string& title, const std::string& reason);
// The same for an account request that was not done: the service's text, else "请检查网络连接".
template <typename Data> void showFailure(const std::string& title, const ActionResult<Data>& result)
{
    showFailure(title, failureText(result));
}
// An alert without title and with one "确定".
void showNotice(const std::string& message);

// Tells the crash-reporting client about a transport failure: the tag, the request's parameters and
// the failure's information (with "NSUnderlyingError") at level 3 (through the redacting logger),
// and an exception `name` / "BadRequest". A result that is no transport failure tells nothing.
void reportTransportFailure(
    long tag, const std::string& name, const base::Json& parameters, const std::optional<net::HttpError>& error);

// The phone check before an SMS code is asked for: more than 10 characters, else the alert "提示" /
// "请输入手机号！".
bool phoneLongEnough(const std::string& phone);
// Asks "c/is_registed" about `phone`, in `scope`. `proceed` runs when the phone is registered ("ret"
// exactly 1) or, with `wantRegistered` false, still free ("ret" present and 0); any other answer
// shows its "msg" under "提示".
void checkRegistration(
    net::RequestScope& scope, const std::string& phone, bool wantRegistered, std::function<void()> proceed);
// Asks "sms/send_c_sms" for a code to `phone`, in `scope`; `accepted` runs when "ret" is exactly 1,
// any other answer shows its "msg" under "发送失败".
void requestClientSms(net::RequestScope& scope, const std::string& phone, std::function<void()> accepted);
// The analytics event of the registration pages: "SUCCESS", "FAIL" or "CANCEL".
void recordRegisterEvent(const char* status);

// Asks before an SMS code goes to `phone`: "确定" (button 0) and "取消", answered to `delegate`.
void confirmSendingCode(const std::string& phone, std::weak_ptr<ui::AlertViewDelegate> delegate);

// The app-account login record: the account as typed and the password's MD5, never the password.
base::Json appLoginRecord(const std::string& user, const std::string& password);
// The web-site-account login parameters: the password as typed, in the clear.
base::Json webLoginParameters(const std::string& user, const std::string& password);

// The registration record, keys in the service's order; the code only when given.
struct RegistrationForm {
    std::string phone;
    std::string name;
    std::string password;
    std::optional<std::string> smsCode;
};
base::Json registrationRecord(const RegistrationForm& form);

// The enciphered form of a record as the single parameter "key". When the record does not fit the
// cipher nothing may be sent: the failure alert under `failureTitle` says "输入内容过长".
std::optional<base::Json> encipheredOrRefuse(const base::Json& record, const std::string& failureTitle);

// A change of the member's own data (an account request value), in `scope`: a refusal shows the
// reply's "msg" as a notice; `accepted` runs only when it was done.
template <typename Action>
void sendChange(net::RequestScope& scope, const Action& action, std::function<void()> accepted)
{
    accountrequests::send(scope, action,
        [accepted = std::move(accepted)](const ActionResult<typename Action::Data>& result) {
            if (!result.isDone()) {
                showNotice(result.message());
                return;
            }
            accepted();
        });
}

// The resend countdown of an SMS-code button: "60" down to "0" once a second, then "发送". The
// disabling kind keeps the button disabled for those 61 seconds. A further start restarts it, so one
// button never counts twice.
class SmsCountdown {
public:
    static constexpr int kSeconds = 60;

    explicit SmsCountdown(bool disablesButton)
        : disablesButton_(disablesButton)
    {
    }
    void start(const std::shared_ptr<ui::Button>& button);
    // Stops where it stands.
    void stop();
    bool isRunning() const { return timer_.isValid(); }

private:
    void tick();

    bool disablesButton_;
    std::weak_ptr<ui::Button> button_;
    base::Timer timer_;
};

} // namespace AccountFlow
