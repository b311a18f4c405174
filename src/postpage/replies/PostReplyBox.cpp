/*
 * Runs the writing of answers, from the bar on the page's bottom edge to the text box over a
 * dimmed backdrop. The bar's reply button and the reply list both open the box through
 * showReplyBoxViewIsTwoReply. The box reports back through the delegate methods at the end, which
 * update the list and the bar and close it through endReplyEditing. An answer to a reply goes
 * through the list, which calls replySent itself. Opening turns the page's back swipe off and
 * closing turns it on again, so the two must stay paired.
 */
#include "postpage/replies/PostReplyBox.h"

#include "postpage/menu/PostMenu.h"
#include "postpage/page/PostPageHost.h"
#include "postpage/replies/PostReplyList.h"
#include "postpage/sharing/PostSharing.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"
#include "ui/TableView.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// A page outside a navigation controller, or one without the gesture, is left as it is.
void setPopGestureEnabled(ui::ViewController& page, bool enabled)
{
    if (auto navigation = page.navigationController())
        if (auto gesture = navigation->interactivePopGestureRecognizer())
            gesture->enabled = enabled;
}

} // namespace

PostReplyBox::PostReplyBox(PostPageHost& host, PostReplyList& replies, PostSharing& sharing, PostMenu& menu)
    : host_(host)
    , replies_(replies)
    , sharing_(sharing)
    , menu_(menu)
{
}

std::shared_ptr<PostReplyBox> PostReplyBox::shared()
{
    // Shares the controller's ownership while pointing at this part, so weak pointers made from it
    // expire with the page.
    return std::shared_ptr<PostReplyBox>(host_.hostController().sharedController(), this);
}

void PostReplyBox::attachBar(ui::View& pageView)
{
    // On the page's own bottom edge: the page starts under the navigation bar, not at the screen's top.
    const ui::Rect bounds = pageView.bounds();
    zanView_ = std::make_shared<PostZanAndReplyView>(
        ui::Rect{0, bounds.height() - kBottomBarHeight, bounds.width(), kBottomBarHeight});
    // Keeps the bar on the bottom edge and at full width when the page changes size.
    zanView_->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
    zanView_->setDelegate(std::static_pointer_cast<PostZanAndReplyViewDelegate>(shared()));
    pageView.addSubview(zanView_);
}

void PostReplyBox::postZanAndReplyView(
    PostZanAndReplyView&, const std::optional<std::string>& title, ui::Button& sender)
{
    // An absent title equals no text, so it fails both tests and the tap is ignored.
    if (title == "reply")
        showReplyBoxViewIsTwoReply(false, std::nullopt, std::nullopt);
    else if (title)
        barTitleSelected(*title, sender);
}

void PostReplyBox::barTitleSelected(const std::string& title, ui::Button& sender)
{
    // Sharing is asked first for every title; only one it declines can be the comment count.
    if (sharing_.barTitleSelected(title, sender) || title != localized("评论数"))
        return;
    auto table = host_.hostTable();
    if (!table)
        return;
    if (sender.isSelected()) {
        table->setContentOffset(currentPoint_, true);
        sender.setSelected(false);
    } else {
        // Saved before the table moves, so the next tap can scroll back to this place.
        currentPoint_ = table->contentOffset();
        sender.setSelected(true);
        // With no replies, section 1 has no row 0 to scroll to, so the target is the first row of
        // section 0.
        const long section = replies_.rows().empty() ? 0 : 1;
        table->selectRow(ui::IndexPath::forRow(0, section), true, ui::TableViewScrollPosition::Top);
    }
}

void PostReplyBox::showReplyBoxViewIsTwoReply(
    bool twoReply, const std::optional<std::string>& replyID, const std::optional<std::string>& placeHoder)
{
    ui::ViewController& page = host_.hostController();
    // All refusals come before a view is added or the back swipe is turned off, so returning here
    // leaves nothing to undo.
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(
            routes::kLogin, base::Json::object(), page.sharedController(), ScreenRouter::How::Present);
        return;
    }
    if (menu_.commentsOff()) {
        Praise::hudShowTextOnly(localized("当前话题不允许评论"), page.view());
        return;
    }
    auto navigation = page.navigationController();
    if (!navigation)
        return;
    const ui::Rect bounds = page.view()->bounds();
    // A refused reply keeps its box and text for the next opening; a sent one starts afresh.
    if (!boxView_ || newReplyView_)
        boxView_ = std::make_shared<PostViewVcReplyBoxView>(
            ui::Rect{0, bounds.size.height - 44, bounds.size.width, 44});

    auto backdrop = ui::Button::make(ui::ButtonType::Custom, ui::Screen::main().bounds());
    backdrop->setBackgroundColor(ui::Color::rgb(0, 0, 0, 100.0 / 255));
    const std::weak_ptr<PostReplyBox> weak = shared();
    backdrop->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto box = weak.lock())
            box->endReplyEditing();
    });
    // bgBtn_ is weak, so the navigation's view is what keeps the backdrop alive once this method
    // ends. Being added there, it also covers the navigation bar.
    navigation->view()->addSubview(backdrop);
    bgBtn_ = backdrop;
    setPopGestureEnabled(page, false);

    if (twoReply) {
        boxView_->setReplyId(replyID.value_or(""));
        // For a member named Ann the hint reads "回复 Ann:".
        boxView_->setPlaceHolderStr(localized("回复") + " " + placeHoder.value_or("") + ":");
    } else {
        boxView_->setPostId(host_.hostPostId());
        boxView_->setPlaceHolderStr(localized("我也来说一句..."));
    }
    boxView_->setTwoReply(twoReply);
    // The page presents the box's pickers and holds the dimming button.
    boxView_->delegate = page.sharedController();
    boxView_->replyDelegate = std::static_pointer_cast<PostViewVcReplyBoxViewDelegate>(shared());
    boxView_->setBackgroundColor(ui::Color::rgb(241, 241, 241));
    backdrop->addSubview(boxView_);
    // The field can take the keyboard only once it is in the view tree, so this follows
    // addSubview.
    boxView_->inputTV()->becomeFirstResponder();
}

void PostReplyBox::endReplyEditing()
{
    auto box = boxView_;
    if (box)
        box->endEditing(true);
    // Null when no box is open; the steps below allow for that, so closing twice does no harm.
    auto backdrop = bgBtn_.lock();
    const std::weak_ptr<PostReplyBox> weak = shared();
    const std::weak_ptr<ui::View> weakBox = box;
    const std::weak_ptr<ui::View> weakBackdrop = backdrop;
    ui::View::animate(
        0.25,
        [backdrop] {
            if (backdrop)
                backdrop->setAlpha(0);
        },
        [weak, weakBox, weakBackdrop](bool) {
            if (auto shown = weakBackdrop.lock())
                shown->removeFromSuperview();
            // The box is taken off the backdrop because boxView_ may be put on a new one at the
            // next opening.
            if (auto shown = weakBox.lock())
                shown->removeFromSuperview();
            // The back swipe stays off while the host is on the composer stack.
            if (auto part = weak.lock(); part && !part->host_.hostOnComposerStack())
                setPopGestureEnabled(part->host_.hostController(), true);
        });
}

void PostReplyBox::replySent()
{
    // Makes the next opening build a new, empty box.
    newReplyView_ = true;
    endReplyEditing();
}

void PostReplyBox::resignInput()
{
    if (boxView_)
        boxView_->inputTV()->resignFirstResponder();
}

void PostReplyBox::finishedReplyWithPostViewVcReplyBoxView(
    PostViewVcReplyBoxView&, const std::string& msg, const std::string& point, const std::string& exp)
{
    // The list is told first, because the bar's number is read from it next.
    replies_.memberReplied();
    if (zanView_)
        zanView_->setReplyNum(replies_.shownReplyCount());
    // Shown on the navigation's view, since the page's own view lies under the backdrop.
    if (auto navigation = host_.hostController().navigationController())
        Praise::hudShowMessege(msg, point, exp, navigation->view());
    replySent();
}

void PostReplyBox::failedReplyWithPostViewVcReplyBoxView(PostViewVcReplyBoxView&, const std::string& msg)
{
    Praise::hudShowTextOnly(PostMenu::withReason("回复失败", msg), host_.hostController().view());
    endReplyEditing();
}

void PostReplyBox::subReplySuccessPostViewVcReplyBoxView(PostViewVcReplyBoxView&, const std::string& content)
{
    // currentRow() is the row chosen when the box was opened. The box is not closed here because
    // the list calls replySent.
    replies_.subReplySuccessWithIndex(replies_.currentRow(), content);
}
