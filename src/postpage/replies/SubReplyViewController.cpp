/*
 * Lets a logged-in member write an answer to one reply and sends it. Loading the view sets up the
 * bar and then opens the input, which exists only once the login check has passed. The publish
 * button leads to reply(), which converts the text, sends it and waits with the button disabled.
 * On success the delegate hears the reply's index and the text, and the screen is popped; on
 * failure an alert is shown and the text stays for another try.
 */
#include "postpage/replies/SubReplyViewController.h"

#include "composer/public/KRVFaceImage.h"
#include "postpage/public/PostPageActions.h"

#include "base/JsonValue.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/text/LabelSize.h"
#include "web/Routes.h"

namespace {

const ui::Color kInk = ui::Color::rgb(87, 95, 103);

} // namespace

void SubReplyViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(
        std::make_shared<ui::BarButtonItem>("", ui::BarButtonItem::Action()));
    view()->setBackgroundColor(ui::Color::white(1));
    // Shown on its own, as the root of what is presented: nothing else leads back.
    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<SubReplyViewController&>(screen).back(); });

    auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    title->setText(QLLocalizable::localizedString("回复评论"));
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setFont(gfx::Font::systemFont(16));
    title->setTextColor(kInk);
    navigationItem().setTitleView(title);

    publishBtn_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 40, 26});
    publishBtn_->setContentEdgeInsets({0, 10, 0, 0});
    // The title and font come before the width is measured further down, because the measured
    // width depends on them.
    publishBtn_->setTitle(QLLocalizable::localizedString("发表"));
    publishBtn_->setTitleColor(kInk);
    publishBtn_->titleLabel()->setFont(gfx::Font::systemFont(15));
    // Wider than its design's 40 points for a longer word.
    publishBtn_->setFrame({0, 0, LabelSize::buttonWidth(*publishBtn_, 40), 26});
    publishBtn_->setBackgroundColor(ui::Color::white(1, 0.2));
    publishBtn_->setCornerRadius(2);
    // The page holds the button and the button holds this action, so a strong pointer here would
    // keep both alive for good.
    const std::weak_ptr<SubReplyViewController> weak = sharedAs<SubReplyViewController>();
    publishBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->reply();
    });
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(publishBtn_));

    // Comes last because it may present the login screen instead of building the input.
    showSubReplyBoxView();
}

void SubReplyViewController::back()
{
    FirstScreen::leave(*this);
}

// A member who is not logged in is sent to the login screen and the call ends there, with
// contentTV_ still null. The input is then built by a later call that finds the member logged in.
// Further calls reuse the same views and give the text view the focus again.
void SubReplyViewController::showSubReplyBoxView()
{
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(
            routes::kLogin, base::Json::object(), sharedController(), ScreenRouter::How::Present);
        return;
    }
    const ui::Rect bounds = view()->bounds();
    // The box and the text view are made together, so a box that exists implies a text view; the
    // focus call at the end relies on that.
    if (!boxView_) {
        boxView_ = SubReplyBoxView::make(
            {0, bounds.height() - SubReplyBoxView::kHeight, bounds.width(), SubReplyBoxView::kHeight});
        contentTV_ = std::make_shared<ui::TextView>(ui::Rect{10, 69, bounds.width() - 20, 200});
        contentTV_->setFont(gfx::Font::systemFont(15));
        contentTV_->setCornerRadius(5);
        contentTV_->setBorderWidth(0.5);
        contentTV_->setBorderColor(ui::Color::white(2.0 / 3));
        view()->addSubview(contentTV_);
        boxView_->setContentTV(contentTV_);
    }
    boxView_->setDelegate(sharedController());
    boxView_->setBackgroundColor(ui::Color::rgb(241, 241, 241));
    view()->addSubview(boxView_);
    contentTV_->becomeFirstResponder();
}

// The converted text is what gets checked for emptiness, sent, and handed to the delegate, not the
// text as typed.
void SubReplyViewController::reply()
{
    // There is no text view as long as the login check has not let the input be built.
    if (!contentTV_)
        return;
    const std::string content
        = KRVFaceImage::stringContainsEmoji(KRVFaceImage::wordToFace(contentTV_->text()));
    if (content.empty()) {
        BrintUtil::showMsg(QLLocalizable::localizedString("输入内容为空!"), "");
        return;
    }
    // Keeps a second tap from sending the answer twice while the first is on its way.
    publishBtn_->setEnabled(false);
    const postactions::AddSubReply answer{std::to_string(params_.replyId), content, BrintUtil::getUdidStr()};
    // The content is captured by value, since the delegate needs it after reply() has returned.
    ActionRequest::send(requestScope(), answer, [this, content](const ActionResult<ActionNone>& result) {
        // Done before the result is looked at, so that a failed answer can be sent again.
        publishBtn_->setEnabled(true);
        if (!result.isDone()) {
            const std::string title = QLLocalizable::localizedString("回复评论失败");
            showMsg(title + ":" + failureText(result), title);
            return;
        }
        // The delegate is held weakly and may be gone by now; the screen then still closes, only
        // without the report.
        auto answerer = params_.delegate.lock();
        if (answerer && answerer->respondsToSubReplySuccessWithIndex())
            answerer->subReplySuccessWithIndex(params_.index, content);
        if (auto navigation = navigationController())
            navigation->popViewController(true);
    });
}

// Shows the alert at once and returns it; reply() has no use for the result.
std::shared_ptr<ui::AlertView> SubReplyViewController::showMsg(
    const std::string& msg, const std::string& title)
{
    auto alert = ui::AlertView::make(
        title, msg, {}, QLLocalizable::localizedString("取消"), {QLLocalizable::localizedString("确定")});
    alert->show();
    return alert;
}
