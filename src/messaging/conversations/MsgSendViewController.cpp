/*
 * Runs a page that writes one private message, from its prepared text to the reply. Loading builds
 * the two bar buttons and the text view, then fills in the recipient; the send button starts a
 * request that locks the page against a second one. Success tells the delegate and closes the
 * page, while a failure shows the reason and leaves the text in place for another try.
 */
#include "messaging/conversations/MsgSendViewController.h"
#include "messaging/MessagingActions.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/Wording.h"
#include "ui/BarButtonItem.h"
#include "ui/Screen.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

void MsgSendViewController::viewDidLoad()
{
    // The page owns the buttons through its navigation item, so a strong capture in their actions
    // would keep the page alive for good.
    const std::weak_ptr<MsgSendViewController> weak = sharedAs<MsgSendViewController>();
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        QLLocalizable::localizedString("取消"), [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->cancel();
        }));
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        QLLocalizable::localizedString("发送"), [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->send();
        }));
    const double W = ui::Screen::main().size().width;
    view()->setBackgroundColor(ui::Color::rgb(255, 255, 255));
    textView_ = std::make_shared<ui::TextView>(ui::Rect{10, 74, W - 20, 200});
    textView_->setFont(gfx::Font::systemFont(16));
    view()->addSubview(textView_);
    showRecipient();
}

MsgSendViewController::MsgSendViewController(MsgSendParams params)
    : params_(std::move(params))
{
}

void MsgSendViewController::showRecipient()
{
    navigationItem().setTitle(joinedWords(QLLocalizable::localizedString("私信"), params_.name));
    if (textView_)
        textView_->setText(params_.msg);
}

void MsgSendViewController::close()
{
    view()->endEditing(true);
    // Inside a navigation controller it is the whole controller that must go, not just this page.
    if (auto navigation = navigationController())
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}

void MsgSendViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // Checked at each appearance, so coming back from the login screen without a login opens it
    // again.
    if (!BrintUtil::isLogined())
        ScreenRouter::shared().open(
            routes::kLogin, base::Json::object(), sharedController(), ScreenRouter::How::Present);
}

void MsgSendViewController::cancel()
{
    close();
}

void MsgSendViewController::send()
{
    // One request at a time: a second tap while it runs sends nothing.
    if (sending_)
        return;
    // Copied before the request: the delegate gets the text that was sent, even if the view is
    // edited while the request runs.
    const std::string text = textView_->text();
    setSending(true);
    ActionRequest::send(requestScope(),
        messagingactions::SendMessage{BrintUtil::getUdidStr(), params_.uid, text},
        [this, text](const ActionResult<std::string>& result) {
            // Released before the result is looked at, so that a failed send can be repeated.
            setSending(false);
            if (!result.isDone()) {
                BrintUtil::showMsg(QLLocalizable::localizedString("原因") + ":" + failureText(result),
                    QLLocalizable::localizedString("发送私信失败"));
                return;
            }
            if (auto answerer = params_.delegate.lock())
                answerer->sendMsgSuccess(result.data(), text);
            close();
        });
}

void MsgSendViewController::setSending(bool sending)
{
    // The flag is what send() checks; it holds even when there is no right button to disable.
    sending_ = sending;
    if (auto item = navigationItem().rightBarButtonItem()) {
        item->enabled = !sending;
        // Set again so the bar redraws the button.
        navigationItem().setRightBarButtonItem(item);
    }
}

MsgSendRootViewController::MsgSendRootViewController(MsgSendParams params)
    : ui::NavigationController(std::make_shared<MsgSendViewController>(std::move(params)))
{
}
