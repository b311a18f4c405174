/*
 * Implements a reply bar that moves with the keyboard. Typing switches the send button's look and
 * touch handling; sending fades out the superview and posts the text as a reply to a post or to
 * another reply, depending on twoReply_. The answer turns the button on again and goes to
 * replyDelegate, and a success also empties the input through updateView. The keyboard handlers
 * move the bar inside its superview.
 */
#include "composer/public/PostViewVcReplyBoxView.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/support/Tint.h"

#include "base/JsonValue.h"
#include "gfx/Font.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"

namespace {

const ui::Color kUnusableTitle = ui::Color::rgb(120, 120, 120);

} // namespace

class PostViewVcReplyBoxView::InputDelegate : public ui::TextViewDelegate {
public:
    explicit InputDelegate(PostViewVcReplyBoxView& box)
        : box_(box)
    {
    }
    // The bar owns both this and its text view, so it outlives every call.
    void textViewDidChange(ui::TextView&) override { box_.textViewDidChange(); }

private:
    PostViewVcReplyBoxView& box_;
};

PostViewVcReplyBoxView::PostViewVcReplyBoxView(ui::Rect frame)
    : KRKeyboardToolView(frame)
{
    const bool shortScreen = ui::Screen::main().size().height < 600;
    // The height in the given frame is ignored: screens under 600 high get the short height,
    // others the normal one. This must come before initSubviews, which derives its frames from the
    // bounds.
    setFrame({frame.origin.x, frame.origin.y, frame.size.width, shortScreen ? kShortHeight : kHeight});
    initSubviews();
}

void PostViewVcReplyBoxView::initSubviews()
{
    const double width = bounds().size.width;
    const double height = bounds().size.height;

    // The band reaches 6 points above the bar's top edge; its lower half lies under the input
    // view, which is added later.
    auto band = std::make_shared<ui::View>(ui::Rect{0, -6, width, 12});
    band->setBackgroundColor(ui::Color::white(1));
    addSubview(band);

    inputView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, height - kToolRowHeight});
    inputView_->setBackgroundColor(ui::Color::white(1));
    addSubview(inputView_);

    inputTV_ = std::make_shared<HNPPlaceholderTextView>(ui::Rect{10, 0, width - 20, height - 60});
    inputTV_->setFont(gfx::Font::systemFont(15));
    inputDelegate_ = std::make_shared<InputDelegate>(*this);
    inputTV_->setDelegate(inputDelegate_);
    inputView_->addSubview(inputTV_);

    toolView_ = std::make_shared<ui::View>(ui::Rect{0, height - kToolRowHeight, width, kToolRowHeight});
    addSubview(toolView_);

    sendBtn_ = ui::Button::make(ui::ButtonType::Custom, {width - 63, (kToolRowHeight - 44) / 2, 48, 44});
    sendBtn_->setTitle(QLLocalizable::localizedString("发送"));
    sendBtn_->titleLabel()->setFont(gfx::Font::systemFont(16));
    sendBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { sendMessage(); });
    toolView_->addSubview(sendBtn_);
    setSendUsable(false);
}

// The flag is read when a reply is sent and again when the answer arrives, so changing it in
// between would report the result as the other kind of reply.
void PostViewVcReplyBoxView::setTwoReply(bool twoReply)
{
    twoReply_ = twoReply;
}

void PostViewVcReplyBoxView::setPlaceHolderStr(const std::string& placeHolderStr)
{
    placeHolderStr_ = placeHolderStr;
    if (!placeHolderStr.empty()) {
        inputTV_->setPlaceholder(placeHolderStr);
        inputTV_->setPlaceholderColor(ui::Color::rgb(170, 170, 170));
    } else {
        // An empty string brings back the default hint and leaves the hint colour as it was.
        inputTV_->setPlaceholder(QLLocalizable::localizedString("我来说一嘴..."));
    }
}

void PostViewVcReplyBoxView::setSendUsable(bool usable)
{
    // This leaves the button's enabled flag alone, since replyPost uses that one to block sending
    // while a request runs. Typing during a request therefore does not open the button again.
    sendBtn_->setUserInteractionEnabled(usable);
    sendBtn_->setTitleColor(usable ? Tint::themeColorOrDefault() : kUnusableTitle);
}

void PostViewVcReplyBoxView::textViewDidChange()
{
    // One character is enough, and a lone space counts as text.
    setSendUsable(!inputTV_->text().empty());
}

void PostViewVcReplyBoxView::showToast(const std::string& text)
{
    // The text passed in is also the key for its translation.
    Praise::hudShowTextOnly(QLLocalizable::localizedString(text), delegate.lock());
}

void PostViewVcReplyBoxView::sendMessage()
{
    // Face words go as typed: the text is the content.
    content_ = inputTV_->text();
    replyPost(content_);
}

void PostViewVcReplyBoxView::replyPost(const std::string& content)
{
    const std::string xid;
    const std::string xkind;
    const std::string xlen;
    // This check comes before the keyboard, the backdrop or the send button is touched, so a
    // refused reply leaves the bar as it was.
    if (content.empty() && xlen.empty()) {
        showToast("输入内容为空!");
        return;
    }
    inputTV_->resignFirstResponder();
    // The backdrop is the bar's own superview, so the bar fades and leaves the screen with it,
    // before the answer is known.
    if (auto backdrop = superview()) {
        const std::weak_ptr<ui::View> weakBackdrop = backdrop;
        ui::View::animate(
            0.45, [backdrop] { backdrop->setAlpha(0); },
            [weakBackdrop](bool) {
                if (auto shown = weakBackdrop.lock())
                    shown->removeFromSuperview();
            });
    }
    // Prevents a second send while this one runs; the answer handler turns the button on again
    // before it looks at the result.
    sendBtn_->setEnabled(false);

    const auto& setting = KRAppSetting::standardSetting();
    base::Json parameters = {{"content", content}, {"uid", BrintUtil::getUdidStr()}, {"xid", xid},
        {"xkind", xkind}, {"xlen", xlen}, {"gps_lng", setting.longitudeStr()},
        {"gps_lat", setting.latitudeStr()}, {"addr", setting.address}};
    // Just one of reply_id and post_id is sent, and it has to agree with the address chosen below
    // by the same flag.
    if (twoReply_)
        parameters["reply_id"] = replyId_;
    else
        parameters["post_id"] = postId_;
    const std::string action = twoReply_ ? ApiUrl::subReplyPlusUrlStr() : ApiUrl::replyPlusUrlStr();

    // The scope is the bar's own, so `this` is alive whenever the answer arrives.
    requests_.add(NetRequest().urlStr(action, parameters, [this, content](const base::Json& reply) {
        sendBtn_->setEnabled(true);
        const std::string msg = base::stringOr(reply, "msg", "");
        // A ret of 0 is a failure. updateView has not run at this point, so the typed text stays
        // in the field for another try.
        if (base::longLongValue(reply, "ret") == 0) {
            if (auto target = replyDelegate.lock())
                target->failedReplyWithPostViewVcReplyBoxView(*this, msg);
            return;
        }
        // This clears content_ and the field, but the delegate still gets the sent text, because
        // the handler captured its own copy.
        updateView();
        auto target = replyDelegate.lock();
        // A reply to a reply shows its toast even without a delegate; for a reply to a post, the
        // delegate alone is told.
        if (twoReply_) {
            Praise::hudShowTextOnly(QLLocalizable::localizedString("回复成功"), sharedView());
            if (target)
                target->subReplySuccessPostViewVcReplyBoxView(*this, content);
        } else if (target) {
            target->finishedReplyWithPostViewVcReplyBoxView(
                *this, msg, base::stringOr(reply, "point", ""), base::stringOr(reply, "exp", ""));
        }
    }));
}

void PostViewVcReplyBoxView::updateView()
{
    inputTV_->inputView = nullptr;
    inputTV_->reloadInputViews();
    content_.clear();
    inputTV_->setText("");
    // Set directly, so the button does not depend on setText reporting a change.
    setSendUsable(false);
    inputTV_->resignFirstResponder();
}

void PostViewVcReplyBoxView::keyboardWillShow(const base::Notification& note)
{
    auto holder = superview();
    if (!holder)
        return;
    const auto& info = note.userInfo;
    const double keyboardHeight
        = ui::Keyboard::frameFromUserInfo(info, ui::Keyboard::kFrameEndKey).size.height;
    const double duration = base::doubleValue(info, ui::Keyboard::kDurationKey);
    ui::Rect frame = this->frame();
    // In a superview 800 high that ends at the screen's bottom, a keyboard of 300 and a bar of 120
    // give y = 380: the bar ends at 500, where the keyboard begins.
    frame.origin.y = holder->bounds().size.height - keyboardHeight - frame.size.height;
    ui::View::animate(duration, [this, frame] { setFrame(frame); });
}

void PostViewVcReplyBoxView::keyboardWillHide(const base::Notification& /*note*/)
{
    ui::Rect frame = this->frame();
    // A y equal to the screen height puts the bar just below the visible area when its superview
    // starts at the top of the screen.
    frame.origin.y = ui::Screen::main().size().height;
    setFrame(frame);
}
