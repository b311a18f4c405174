/*
 * Carries out what a reader does with replies: writing one, praising, collecting, copying and
 * deleting. A tap on a reply's menu button stores its row in currentRow, and the menu, the delete
 * alert and the reply box that follow read it from there. Writing goes through
 * showReplyBoxViewIsTwoReply, and the box reports back to the finished, failed or sub-reply
 * method, each of which closes it with endReplyEditing. Requests that change the list hold the
 * reply object instead of its row, and look the row up again when the answer comes.
 */
#include "postpage/page/PostViewController.h"
#include "postpage/public/PostPageActions.h"

#include "composer/public/PostViewVcReplyBoxView.h"
#include "models/replies/KRReply.h"
#include "models/replies/KRSubReply.h"
#include "models/posts/PostActions.h"
#include "models/posts/Post.h"

#include "core/net/ReplyMessage.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Does nothing for a page outside a navigation stack. The swipe is off while the reply box is open
// and comes back in endReplyEditing.
void setPopGestureEnabled(ui::ViewController& page, bool enabled)
{
    if (auto navigation = page.navigationController())
        if (auto gesture = navigation->interactivePopGestureRecognizer())
            gesture->enabled = enabled;
}

} // namespace

// The negative check comes before the cast to size_t, which would turn -1 into a huge index. With
// 3 rows, rows -1 and 3 give null, and so does a row holding something other than a KRReply.
std::shared_ptr<KRReply> PostViewController::replyAtRow(long row) const
{
    if (row < 0 || static_cast<size_t>(row) >= replies_.rows().size())
        return nullptr;
    return std::dynamic_pointer_cast<KRReply>(replies_.rows()[static_cast<size_t>(row)]);
}

// Compares pointers, not ids. After the list has been filled with new objects, an old reply is not
// found even if the same id is listed again, and the result is -1.
long PostViewController::rowOfReply(const std::shared_ptr<KRReply>& reply) const
{
    const auto found = std::find(replies_.rows().begin(), replies_.rows().end(), reply);
    return found == replies_.rows().end() ? -1 : static_cast<long>(found - replies_.rows().begin());
}

// The fixed title "reply" opens the box for the post itself, other titles go on to
// barTitleSelected, and a missing title does nothing.
void PostViewController::postZanAndReplyView(
    PostZanAndReplyView&, const std::optional<std::string>& title, ui::Button& sender)
{
    if (title == "reply")
        showReplyBoxViewIsTwoReply(false, std::nullopt, std::nullopt);
    else if (title)
        barTitleSelected(*title, sender);
}

void PostViewController::barTitleSelected(const std::string& title, ui::Button& sender)
{
    // The sharing part sees the title first and returns true when it has dealt with it. Of the
    // rest, only the reply count title means something here.
    if (sharing_.barTitleSelected(title, sender) || title != localized("评论数"))
        return;
    // The button works as a switch: the first tap stores the scroll position and jumps to the
    // replies, the second goes back to the stored position. The selected state tells which of the
    // two is next, so it must change together with currentPoint.
    if (sender.isSelected()) {
        tableView_->setContentOffset(currentPoint, true);
        sender.setSelected(false);
    } else {
        currentPoint = tableView_->contentOffset();
        sender.setSelected(true);
        // Without reply rows the jump aims at row 0 of section 0 instead of section 1.
        const long section = replies_.rows().empty() ? 0 : 1;
        tableView_->selectRow(ui::IndexPath::forRow(0, section), true, ui::TableViewScrollPosition::Top);
    }
}

void PostViewController::shareBMoreBtn(ui::View& sender)
{
    toolBarBtnClicked(sender.tag());
}

void PostViewController::toolBarBtnClicked(long tag)
{
    if (tag == 1)
        replies_.switchOrder();
    else if (tag == 2)
        sharing_.sharePost(view());
}

// With twoReply set, the box answers the reply replyID and placeHoder names its writer; otherwise
// it answers the post and both are ignored. A reader who is not logged in is sent to the login
// page and has to tap again afterwards.
void PostViewController::showReplyBoxViewIsTwoReply(
    bool twoReply, const std::optional<std::string>& replyID, const std::optional<std::string>& placeHoder)
{
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), self(), ScreenRouter::How::Present);
        return;
    }
    if (menu_.stopReply) {
        Praise::hudShowTextOnly(localized("当前话题不允许评论"), view());
        return;
    }
    auto navigation = navigationController();
    if (!navigation)
        return;
    const ui::Rect bounds = view()->bounds();
    // A refused reply keeps its box and text for the next opening; a sent one starts afresh.
    if (!boxView_ || newReplyView)
        boxView_ = std::make_shared<PostViewVcReplyBoxView>(
            ui::Rect{0, bounds.size.height - 44, bounds.size.width, 44});

    // Covers the whole screen and goes into the navigation controller's view, so it lies over the
    // navigation bar as well. A touch beside the box lands on it and closes the box.
    auto backdrop = ui::Button::make(ui::ButtonType::Custom, ui::Screen::main().bounds());
    backdrop->setBackgroundColor(ui::Color::rgb(0, 0, 0, 100.0 / 255));
    const std::weak_ptr<PostViewController> weak = self();
    backdrop->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->endReplyEditing();
    });
    navigation->view()->addSubview(backdrop);
    // Only a weak pointer is kept: the view tree owns the backdrop, and removing it there lets it
    // go.
    bgBtn_ = backdrop;
    setPopGestureEnabled(*this, false);

    // A box kept from an earlier opening may have been aimed at something else, so target,
    // placeholder and mode are set each time. For a writer called "abc" the placeholder reads "回复
    // abc:".
    if (twoReply) {
        boxView_->setReplyId(replyID.value_or(""));
        boxView_->setPlaceHolderStr(localized("回复") + " " + placeHoder.value_or("") + ":");
    } else {
        boxView_->setPostId(postID());
        boxView_->setPlaceHolderStr(localized("我也来说一句..."));
    }
    boxView_->setTwoReply(twoReply);
    boxView_->delegate = self();
    boxView_->replyDelegate = std::static_pointer_cast<PostViewVcReplyBoxViewDelegate>(self());
    boxView_->setBackgroundColor(ui::Color::rgb(241, 241, 241));
    backdrop->addSubview(boxView_);
    // Comes last because a text view can take the keyboard only once it is in the view tree.
    boxView_->inputTV()->becomeFirstResponder();
}

// Fades the backdrop out in a quarter of a second together with the box inside it, then takes both
// out of the view tree. The box itself stays in boxView_, which is how unsent text survives.
void PostViewController::endReplyEditing()
{
    auto box = boxView_;
    if (box)
        box->endEditing(true);
    auto backdrop = bgBtn_.lock();
    const std::weak_ptr<PostViewController> weak = self();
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
            if (auto shown = weakBox.lock())
                shown->removeFromSuperview();
            // A page opened with the share view keeps the swipe off, as setupNav left it; other
            // pages get it back.
            if (auto page = weak.lock(); page && !page->isShowShareView())
                setPopGestureEnabled(*page, true);
        });
}

// Takes the keyboard away but does not call endReplyEditing, so the box and backdrop are not
// removed here.
void PostViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    if (boxView_)
        boxView_->inputTV()->resignFirstResponder();
}

void PostViewController::finishedReplyWithPostViewVcReplyBoxView(
    PostViewVcReplyBoxView&, const std::string& msg, const std::string& point, const std::string& exp)
{
    // Counted up before the sum, so the bar includes the reply just sent: with replyNum going from
    // 0 to 1 and a post that says 12, it shows 13. Before the post is loaded, the list's total
    // stands in for the post's count.
    ++replies_.replyNum;
    if (zanView_)
        zanView_->setReplyNum(replies_.replyNum + (post ? post->replyNum : replies_.totalReply));
    replies_.memberReplied();
    if (auto navigation = navigationController())
        Praise::hudShowMessege(msg, point, exp, navigation->view());
    newReplyView = true;
    endReplyEditing();
}

void PostViewController::failedReplyWithPostViewVcReplyBoxView(
    PostViewVcReplyBoxView&, const std::string& msg)
{
    Praise::hudShowTextOnly(withReason("回复失败", msg), view());
    endReplyEditing();
}

// The box does not say which reply was answered, so this relies on currentRow still being the row
// the box was opened for.
void PostViewController::subReplySuccessPostViewVcReplyBoxView(
    PostViewVcReplyBoxView&, const std::string& content)
{
    subReplySuccessWithIndex(currentRow, content);
}

// The text that was sent is not put into the list. The answered reply is fetched again instead,
// and the record that comes back is inserted at its row.
void PostViewController::subReplySuccessWithIndex(int32_t index, const std::string&)
{
    newReplyView = true;
    endReplyEditing();
    auto reply = replyAtRow(index);
    if (!reply)
        return;
    // The reply is asked for by its position, which depends on the sort order, so the list's
    // pullOrder goes along with it.
    const postactions::FetchReplyAt fetch{
        postID(), static_cast<long>(reply->range.location), replies_.pullOrder};
    ActionRequest::send(
        requestScope(), fetch, [this, reply](const ActionResult<postactions::OneReply>& result) {
            // The flag is cleared ahead of the early return so it does not stay set, and its old
            // value decides below whether to scroll.
            const bool wasSorting = replies_.sortNow;
            replies_.sortNow = false;
            if (result.data().noneLeft)
                return;
            // The answer was sent already: even a lost reload says so.
            Praise::hudShowTextOnly(localized("回复成功"), view());
            // The list may have changed meanwhile: the reply is found again, and a reply no longer
            // listed gets nothing.
            const long row = rowOfReply(reply);
            if (row >= 0 && !result.data().record.is_null())
                replies_.insertSubReplyAt(result.data().record, row);
            if (tableView())
                tableView()->reloadData();
            // Scrolls after the reload, when the table knows the inserted row.
            if (wasSorting && row >= 0)
                replies_.gotoRow(row, 1);
        });
}

void PostViewController::praiseBtnClicked(ui::Button& button, long row)
{
    auto reply = replyAtRow(row);
    if (!reply)
        return;
    // The state at the moment of the tap decides between praising and cancelling. The callback
    // keeps this value, as the button may show another reply by the time the answer comes.
    const bool praised = button.isSelected();
    const std::string replyId = std::to_string(reply->ID);
    const std::string writer = std::to_string(reply->uid);
    const auto shown = std::static_pointer_cast<ui::Button>(button.sharedView());
    // The button is held weakly because its row may go away, while the reply is held strongly so
    // that its count is updated in either case.
    const std::weak_ptr<ui::Button> weakButton = shown;
    auto done = [this, weakButton, reply, praised](const ActionResult<std::string>& result) {
        if (!result.isDone()) {
            Praise::hudShowTextOnly(orNetworkText(postactions::toldText<postactions::Praise>(result)), view());
            return;
        }
        auto button = weakButton.lock();
        // The count the button showed, one up or down; a row reused meanwhile keeps its own.
        long count = reply->praiseNumber + (praised ? -1 : 1);
        // Each button state has its own title, so the count is read from the state shown and
        // written to the other. An unselected 7 becomes a selected 8, and cancelling turns it back
        // into an unselected 7.
        if (button && buttonShowsReply(*button, reply)) {
            if (!praised) {
                count = base::longLongValue(base::Json(button->titleForState(ui::StateNormal))) + 1;
                button->setSelected(true);
                button->setTitle(std::to_string(count), ui::StateSelected);
            } else {
                count = base::longLongValue(base::Json(button->titleForState(ui::StateSelected))) - 1;
                button->setSelected(false);
                button->setTitle(std::to_string(count), ui::StateNormal);
            }
        }
        // Stored in the reply as well, so the row shows the new state when the table draws it
        // again.
        reply->isPraised = !praised;
        reply->praiseNumber = count;
    };
    if (praised)
        postactions::send(requestScope(), postactions::CancelPraise{replyId, writer, BrintUtil::getUdidStr(), 2},
            std::move(done));
    else
        postactions::send(
            requestScope(), postactions::Praise{replyId, writer, BrintUtil::getUdidStr(), 2}, std::move(done));
}

// Rows are reused, so after scrolling the same button can belong to another reply. Walks up from
// the button to its reply row and compares what that row shows now.
bool PostViewController::buttonShowsReply(const ui::View& button, const std::shared_ptr<KRReply>& reply)
{
    for (const ui::View* view = &button; view; view = view->superviewPointer())
        if (const auto* cell = dynamic_cast<const KRPostReplyCell*>(view))
            return cell->reply() == reply;
    // A button outside a reply row speaks for the row it was given.
    return true;
}

void PostViewController::layerClicked(ui::Button& button, long row)
{
    // Stored for the menu opened below, whose answer comes back through replyManagerView without a
    // row.
    currentRow = static_cast<int32_t>(row);
    auto reply = replyAtRow(row);
    if (!reply)
        return;
    const std::string reader = BrintUtil::getUdidStr();
    // Three kinds of reader may delete: the post's author, the reply's author and one whose pm is
    // 0 or more. A pm of -1 means no right in the channel.
    const bool mayDelete = (post && post->uid == reader) || std::to_string(reply->uid) == reader || pm >= 0;
    std::vector<std::string> titles;
    if (mayDelete)
        titles.push_back(localized("删除"));
    titles.push_back(localized("收藏"));
    titles.push_back(localized("评论"));
    const ui::Point p = button.convertPointFrom(button.center(), view().get());
    // On a screen 375 wide, a point at (300, 200) gives the anchor (375 - 300 + 10, 30 - 200) =
    // (85, -170).
    const ui::Point anchor{ui::Screen::main().size().width - p.x + 10, 30 - p.y};
    auto bar = std::make_shared<ReplyManagerView>(
        std::move(titles), std::static_pointer_cast<ReplyManagerViewDelegate>(self()), anchor);
    bar->show();
}

// Choices are told apart by their localized titles, so these must stay the same strings that
// layerClicked puts into the menu. Deleting only asks here; the alert's tag leads to delReply.
void PostViewController::replyManagerView(ReplyManagerView&, const std::string& selectedButtonTitle)
{
    auto reply = replyAtRow(currentRow);
    if (!reply)
        return;
    if (selectedButtonTitle == localized("删除")) {
        auto alert = ui::AlertView::make(localized("确定删除该评论?"), "",
            std::static_pointer_cast<ui::AlertViewDelegate>(self()), localized("取消"), {localized("确定")});
        alert->setTag(kDeleteReplyAlertTag);
        alert->show();
    } else if (selectedButtonTitle == localized("收藏")) {
        postactions::send(requestScope(),
            postactions::Collect{std::to_string(reply->ID), std::to_string(reply->uid), BrintUtil::getUdidStr(), 2},
            [this](const ActionResult<std::string>& result) {
                Praise::hudShowTextOnly(postactions::toldText<postactions::Collect>(result), view());
            });
    } else if (selectedButtonTitle == localized("评论")) {
        showReplyPopView();
    }
}

void PostViewController::showReplyPopView()
{
    if (auto reply = replyAtRow(currentRow))
        toPostReplyViewControllerByReplyId(
            std::to_string(reply->ID), currentRow, reply->userName.value_or(""));
}

void PostViewController::toPostReplyViewControllerByReplyId(
    const std::string& replyId, long, const std::string& name)
{
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), self(), ScreenRouter::How::Present);
        return;
    }
    const long long id = base::longLongValue(base::Json(replyId));
    // An id that reads as 0 opens no box.
    if (id != 0)
        showReplyBoxViewIsTwoReply(true, std::to_string(id), name);
}

// Reached from the delete alert and straight from the long-press menu, which does not ask first.
// The row is taken from currentRow at the start, and the list changes only after the server has
// agreed.
void PostViewController::delReply()
{
    auto reply = replyAtRow(currentRow);
    if (!reply)
        return;
    ActionRequest::send(requestScope(),
        postactions::DeleteReply{std::to_string(reply->ID), std::to_string(reply->uid)},
        [this, reply](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg(localized("删除评论失败"), withReason("原因", result.message()));
                return;
            }
            // Rows may have moved while the request ran: the reply is found again.
            if (const long row = rowOfReply(reply); row >= 0)
                replies_.removeReplyAt(row);
            // Runs even when the reply is no longer listed, so the table matches the rows in any
            // case.
            if (tableView())
                tableView()->reloadData();
            Praise::hudShowTextOnly(localized("删除评论成功"), view());
        });
}

void PostViewController::postManagerView(PostManagerView& menu, const std::string& selectedButtonTitle)
{
    // Two menus report here. The tag picks out the long-press menu on a reply, and the rest belong
    // to the post's own menu.
    if (menu.tag() != kLongPressMenuTag)
        return menu_.menuTitleSelected(selectedButtonTitle);
    if (selectedButtonTitle == localized("复制")) {
        auto reply = replyAtRow(currentRow);
        if (!reply)
            return;
        ui::Pasteboard::general().setString(reply->content.value_or(""));
        Praise::hudShowTextOnly(localized("已复制到剪切板"), view());
    } else if (selectedButtonTitle == localized("删除")) {
        delReply();
    }
}

void PostViewController::setLongClickGesture()
{
    clicked = true;
}

void PostViewController::clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex)
{
    // Index 0 is cancel and 1 the confirming button, as in the delete alert above, so other
    // buttons end here.
    if (buttonIndex != 1)
        return;
    if (alertView.tag() == kTelephoneAlertTag)
        ui::Application::shared().openURL("tel:" + telephoneNumberStr);
    else if (alertView.tag() == kDeleteReplyAlertTag)
        delReply();
    else if (alertView.tag() == kBuyGiftPostAlertTag)
        buyGIftPostYes();
    else if (alertView.tag() == kDeletePostAlertTag)
        menu_.delPost();
    else if (alertView.tag() == kEditForSlideAlertTag && post)
        menu_.EditingSubject(post->title.value_or(""), post->content.value_or(""), std::nullopt);
}
