// The reply rows' actions: praising a reply, its menu (delete, collect, answer), the long press and
// its menu (copy, delete), deleting a reply, and loading a reply again with the member's answer. The
// rows' pictures, people and links go on to the page's taps.
#include "postpage/replies/PostReplyList.h"

#include "postpage/menu/PostMenu.h"
#include "postpage/page/PostPageHost.h"
#include "postpage/page/PostPageTaps.h"
#include "postpage/public/PostPageActions.h"
#include "postpage/replies/PostReplyBox.h"

#include "models/posts/KRCollection.h"
#include "models/posts/KRPraise.h"
#include "models/posts/Post.h"
#include "models/posts/PostActions.h"
#include "models/replies/KRReply.h"
#include "models/replies/KRSubReply.h"
#include "uikit/controls/KrvUserPm.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "core/net/ReplyMessage.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// From `row` upward, the first row that is a reply itself (not one of its sub-replies); -1 when none.
long replyRowAtOrAbove(const PostReplyList::ReplyList& list, long row)
{
    // The size is cast before 1 is subtracted, so an empty list starts at -1 and skips the loop
    // instead of wrapping round. A row past the end starts at the last row. With rows reply, sub,
    // sub, reply, row 2 walks back to 0 and row 9 starts at 3.
    for (long index = std::min<long>(row, static_cast<long>(list.size()) - 1); index >= 0; --index) {
        if (PostReplyList::isReplyRow(list[static_cast<size_t>(index)]))
            return index;
    }
    return -1;
}

} // namespace

std::shared_ptr<PostReplyList> PostReplyList::shared()
{
    // The pointer shares the controller's ownership but points at this part. Weak pointers made
    // from it expire with the controller, and this part is never deleted through it.
    return std::shared_ptr<PostReplyList>(host_.hostController().sharedController(), this);
}

std::shared_ptr<KRReply> PostReplyList::replyAtRow(long row) const
{
    const auto* record = rowAt(rows_, row);
    // Null covers both a row without a record and a record that is not a KRReply, so callers need
    // just one check.
    return record ? std::dynamic_pointer_cast<KRReply>(*record) : nullptr;
}

long PostReplyList::rowOfReply(const std::shared_ptr<KRReply>& reply) const
{
    // Compares pointers, not ids: a record loaded anew for the same reply counts as not found and
    // gives -1.
    const auto found = std::find(rows_.begin(), rows_.end(), reply);
    return found == rows_.end() ? -1 : static_cast<long>(found - rows_.begin());
}

// ---- The rows' calls --------------------------------------------------------------------------

void PostReplyList::postReplyCellShouldRefresh(KRPostReplyCell&)
{
    if (auto table = host_.hostTable())
        table->reloadData();
}

void PostReplyList::postReplyCellClickedImageView(KRPostReplyCell& cell, ui::ImageView&, const std::string& imageID)
{
    const std::shared_ptr<KRReply>& reply = cell.reply();
    if (!reply)
        return;
    // A temporary post that carries nothing but the reply's picture sizes. It lives on the stack,
    // so the pointer handed on is valid only during the call.
    Post pictures;
    pictures.imageWHs = reply->imageWHs;
    taps_.clickedImageWithText(reply->content.value_or(""), imageID, &pictures);
}

void PostReplyList::postReplyCellClickedReplyManagerButton(KRPostReplyCell&, ui::Button& button, int row)
{
    layerClicked(button, row);
}

void PostReplyList::postReplyCellClickedPraiseButton(KRPostReplyCell&, ui::Button& button, int row)
{
    praiseBtnClicked(button, row);
}

void PostReplyList::postReplyCellClickedHeadPortrait(KRPostReplyCell&, long uid, long)
{
    taps_.clickedheadPortraitWithUid(std::to_string(uid));
}

void PostReplyList::postReplyCellTextTouchEndRun(KRPostReplyCell&, const std::shared_ptr<KRRichTextRun>& run)
{
    taps_.textTouchEndRun(run);
}

void PostReplyList::postSubReplyCellTouchEndRun(KRPostSubReplyCell&, const std::shared_ptr<KRRichTextRun>& run)
{
    taps_.textTouchEndRun(run);
}

// ---- Selecting and the long press -------------------------------------------------------------

void PostReplyList::rowSelected(long row)
{
    // A tap on a sub-reply answers the reply it stands under.
    const long reply = replyRowAtOrAbove(rows_, row);
    if (reply < 0)
        return;
    // Must be set before the next call, which takes its reply from currentRow_.
    currentRow_ = static_cast<int32_t>(reply);
    showReplyPopView();
}

void PostReplyList::attachLongPress()
{
    auto table = host_.hostTable();
    if (!table)
        return;
    longPress_ = std::make_shared<ui::LongPressGestureRecognizer>();
    longPress_->minimumPressDuration = 1;
    // The table holds the recognizer and the recognizer holds this closure, so a strong pointer
    // here would keep the page alive through its own table.
    std::weak_ptr<PostReplyList> weak = shared();
    longPress_->addTarget([weak](ui::GestureRecognizer& recognizer) {
        if (auto list = weak.lock())
            list->gestureLongPress(recognizer);
    });
    table->addGestureRecognizer(longPress_);
    // Arms the gesture; gestureLongPress ignores presses while this is false.
    clicked_ = true;
}

void PostReplyList::gestureLongPress(ui::GestureRecognizer& recognizer)
{
    auto table = host_.hostTable();
    // A long press goes on reporting states while the finger moves and lifts. Acting on Began
    // alone opens one menu for each press.
    if (!clicked_ || recognizer.state() != ui::GestureState::Began || !table)
        return;
    const std::optional<ui::IndexPath> pressed = table->indexPathForRowAtPoint(recognizer.locationInView(table.get()));
    // Replies sit in section 1; a press elsewhere leaves the gesture armed because the flag is
    // cleared only below.
    if (!pressed || pressed->section != 1)
        return;
    // Blocks further long presses until setLongClickGesture is called.
    clicked_ = false;
    // As with a tap, a press on a sub-reply selects the reply above it, which the menu's copy and
    // delete then use.
    if (const long row = replyRowAtOrAbove(rows_, pressed->row); row >= 0)
        currentRow_ = static_cast<int32_t>(row);

    base::Json items = base::Json::array();
    items.push_back({{"title", localized("复制")}, {"image", ""}});
    items.push_back({{"title", localized("删除")}, {"image", ""}});
    auto menu = std::make_shared<PostManagerView>(
        items, std::static_pointer_cast<PostManagerViewDelegate>(shared()), PostManagerView::Form::LongClick);
    // postManagerView ignores menus without this tag, so it has to be set before the menu can
    // report a choice.
    menu->setTag(static_cast<int>(kLongPressMenuTag));
    const std::shared_ptr<KrvUserPm>& userPm = PostMenu::sharedUserPm();
    // With a negative pmValue the delete button stays visible but is greyed and takes no touches.
    if (userPm && userPm->pmValue() < 0 && menu->deleteBtn()) {
        menu->deleteBtn()->setTitleColor(ui::Color::rgb(120, 120, 120));
        menu->deleteBtn()->setUserInteractionEnabled(false);
    }
    menu->show();
}

void PostReplyList::postManagerView(PostManagerView& menu, const std::string& selectedButtonTitle)
{
    // Only the long-press menu's titles act on the row.
    if (menu.tag() != kLongPressMenuTag)
        return;
    // Titles are matched in their localized form, so these keys must stay the same as those used
    // to build the menu in gestureLongPress.
    if (selectedButtonTitle == localized("复制")) {
        auto reply = replyAtRow(currentRow_);
        if (!reply)
            return;
        ui::Pasteboard::general().setString(reply->content.value_or(""));
        Praise::hudShowTextOnly(localized("已复制到剪切板"), host_.hostController().view());
    } else if (selectedButtonTitle == localized("删除")) {
        // Deletes at once; the confirming alert belongs to the other menu, in replyManagerView.
        delReply();
    }
}

void PostReplyList::setLongClickGesture()
{
    // Counterpart of gestureLongPress, which clears the flag when it opens its menu.
    clicked_ = true;
}

// ---- Answering --------------------------------------------------------------------------------

void PostReplyList::subReplySuccessWithIndex(int32_t index, const std::string&)
{
    // The box closes first, whether or not the row still holds a reply to load again.
    box_.replySent();
    auto reply = replyAtRow(index);
    if (!reply)
        return;
    const postactions::FetchReplyAt fetch{
        host_.hostPostId(), static_cast<long>(reply->range.location), pullOrder_};
    // The callback holds this list as a bare pointer and relies on the page's request scope. The
    // reply is held strongly, so its address stays valid for the search in rowOfReply.
    ActionRequest::send(host_.hostController().requestScope(), fetch,
        [this, reply](const ActionResult<postactions::OneReply>& result) {
            // Read before it is cleared, because the old value decides on the scrolling at the
            // end. Clearing it here also covers the early return below.
            const bool wasSorting = sortNow_;
            sortNow_ = false;
            if (result.data().noneLeft)
                return;
            // The answer was sent already: even a lost reload says so.
            Praise::hudShowTextOnly(localized("回复成功"), host_.hostController().view());
            // The list may have changed meanwhile: the reply is found again, and a reply no longer
            // listed gets nothing.
            const long row = rowOfReply(reply);
            // A lost reload has a null record: nothing is inserted, yet the table is still
            // refreshed.
            if (row >= 0 && !result.data().record.is_null())
                insertSubReplyAt(result.data().record, row);
            if (auto table = host_.hostTable())
                table->reloadData();
            // Scrolling comes after reloadData, so the table already knows the inserted rows.
            if (wasSorting && row >= 0)
                gotoRow(row, 1);
        });
}

// ---- Praise, the reply menu and deleting ------------------------------------------------------

void PostReplyList::praiseBtnClicked(ui::Button& button, long row)
{
    auto reply = replyAtRow(row);
    if (!reply)
        return;
    // The button's state at the tap chooses between praising and cancelling. The callback uses
    // this saved value, since the button may have changed by then.
    const bool praised = button.isSelected();
    const std::string replyId = std::to_string(reply->ID);
    const std::string writer = std::to_string(reply->uid);
    const auto shown = std::static_pointer_cast<ui::Button>(button.sharedView());
    // Weak, so a running request does not keep a discarded row's button alive.
    const std::weak_ptr<ui::Button> weakButton = shown;
    auto done = [this, weakButton, reply, praised](const ActionResult<std::string>& result) {
        // A refused request leaves both the button and the reply's own count as they were.
        if (!result.isDone()) {
            Praise::hudShowTextOnly(orNetworkText(postactions::toldText<KRPraise::Praise>(result)),
                host_.hostController().view());
            return;
        }
        auto button = weakButton.lock();
        // The count the button showed, one up or down; a row reused meanwhile keeps its own.
        long count = reply->praiseNumber + (praised ? -1 : 1);
        // Table cells are reused, so by now the button may belong to another reply, whose title
        // must not be touched.
        if (button && buttonShowsReply(*button, reply)) {
            if (!praised) {
                // The button keeps one title per state: each branch reads the title of the state
                // it leaves and writes that of the state it enters. An unpraised "7" becomes a
                // selected "8"; cancelling reads that "8" and goes back to "7".
                count = base::longLongValue(base::Json(button->titleForState(ui::StateNormal))) + 1;
                button->setSelected(true);
                button->setTitle(std::to_string(count), ui::StateSelected);
            } else {
                count = base::longLongValue(base::Json(button->titleForState(ui::StateSelected))) - 1;
                button->setSelected(false);
                button->setTitle(std::to_string(count), ui::StateNormal);
            }
        }
        // The record is updated even when the button is gone or reused, so a later drawing of the
        // row has the new state.
        reply->isPraised = !praised;
        reply->praiseNumber = count;
    };
    auto& scope = host_.hostController().requestScope();
    if (praised)
        postactions::send(
            scope, KRPraise::Cancel{replyId, writer, BrintUtil::getUdidStr(), 2}, std::move(done));
    else
        postactions::send(
            scope, KRPraise::Praise{replyId, writer, BrintUtil::getUdidStr(), 2}, std::move(done));
}

bool PostReplyList::buttonShowsReply(const ui::View& button, const std::shared_ptr<KRReply>& reply)
{
    // Climbs from the button to the nearest enclosing reply cell and compares the reply it shows
    // now by pointer.
    for (const ui::View* view = &button; view; view = view->superviewPointer())
        if (const auto* cell = dynamic_cast<const KRPostReplyCell*>(view))
            return cell->reply() == reply;
    // A button outside a reply row speaks for the row it was given.
    return true;
}

void PostReplyList::layerClicked(ui::Button& button, long row)
{
    // Remembered for replyManagerView, which is told the chosen title but not the row.
    currentRow_ = static_cast<int32_t>(row);
    auto reply = replyAtRow(row);
    if (!reply)
        return;
    const std::string reader = BrintUtil::getUdidStr();
    const std::shared_ptr<Post>& post = host_.hostPost();
    // Deleting is offered to the post's writer, the reply's writer and anyone for whom hostPm() is
    // 0 or more. A missing post only rules out the first case. Ids are compared as text, hence the
    // conversion of the reply's uid.
    const bool mayDelete
        = (post && post->uid == reader) || std::to_string(reply->uid) == reader || host_.hostPm() >= 0;
    std::vector<std::string> titles;
    if (mayDelete)
        titles.push_back(localized("删除"));
    titles.push_back(localized("收藏"));
    titles.push_back(localized("评论"));
    const ui::Point p = button.convertPointFrom(button.center(), host_.hostController().view().get());
    // Both coordinates are subtracted, so a smaller p.y puts the anchor further down. On a screen
    // 375 wide, p = (20, -380) gives (365, 410).
    const ui::Point anchor{ui::Screen::main().size().width - p.x + 10, 30 - p.y};
    auto bar = std::make_shared<ReplyManagerView>(
        std::move(titles), std::static_pointer_cast<ReplyManagerViewDelegate>(shared()), anchor);
    bar->show();
}

void PostReplyList::replyManagerView(ReplyManagerView&, const std::string& selectedButtonTitle)
{
    // Looked up again, as the list may have changed while the menu was open.
    auto reply = replyAtRow(currentRow_);
    if (!reply)
        return;
    if (selectedButtonTitle == localized("删除")) {
        auto alert = ui::AlertView::make(localized("确定删除该评论?"), "",
            std::static_pointer_cast<ui::AlertViewDelegate>(shared()), localized("取消"), {localized("确定")});
        // clickedButtonAtIndex recognises the alert by this tag and deletes the reply at
        // currentRow_ after the member confirms.
        alert->setTag(kDeleteReplyAlertTag);
        alert->show();
    } else if (selectedButtonTitle == localized("收藏")) {
        postactions::send(host_.hostController().requestScope(),
            KRCollection::Collect{
                std::to_string(reply->ID), std::to_string(reply->uid), BrintUtil::getUdidStr(), 2},
            [this](const ActionResult<std::string>& result) {
                Praise::hudShowTextOnly(
                    postactions::toldText<KRCollection::Collect>(result), host_.hostController().view());
            });
    } else if (selectedButtonTitle == localized("评论")) {
        showReplyPopView();
    }
}

void PostReplyList::showReplyPopView()
{
    // Shared by the row tap and the menu's answer item; both set currentRow_ beforehand. A row
    // that holds no reply opens nothing.
    if (auto reply = replyAtRow(currentRow_))
        toPostReplyViewControllerByReplyId(
            std::to_string(reply->ID), currentRow_, reply->userName.value_or(""));
}

void PostReplyList::toPostReplyViewControllerByReplyId(const std::string& replyId, long, const std::string& name)
{
    // Without a login the login screen is presented and the answer is dropped; the member has to
    // tap again afterwards.
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(),
            host_.hostController().sharedController(), ScreenRouter::How::Present);
        return;
    }
    const long long id = base::longLongValue(base::Json(replyId));
    // An id that reads as 0 opens no box. The flag true marks an answer to a reply rather than to
    // the post.
    if (id != 0)
        box_.showReplyBoxViewIsTwoReply(true, std::to_string(id), name);
}

void PostReplyList::delReply()
{
    auto reply = replyAtRow(currentRow_);
    if (!reply)
        return;
    // The reply is captured, not its row number, because only the record still identifies it when
    // the answer arrives.
    ActionRequest::send(host_.hostController().requestScope(),
        postactions::DeleteReply{std::to_string(reply->ID), std::to_string(reply->uid)},
        [this, reply](const ActionResult<ActionNone>& result) {
            // On failure the row stays and the message gives the reason.
            if (!result.isDone()) {
                BrintUtil::showMsg(localized("删除评论失败"), PostMenu::withReason("原因", result.message()));
                return;
            }
            // Rows may have moved while the request ran: the reply is found again.
            if (const long row = rowOfReply(reply); row >= 0)
                removeReplyAt(row);
            // Runs even if the reply had already left the list, so the table matches the rows in
            // either case.
            if (auto table = host_.hostTable())
                table->reloadData();
            Praise::hudShowTextOnly(localized("删除评论成功"), host_.hostController().view());
        });
}

void PostReplyList::clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex)
{
    // Index 0 is the cancel button and 1 the confirming one; the tag keeps other alerts from
    // deleting a reply.
    if (buttonIndex == 1 && alertView.tag() == kDeleteReplyAlertTag)
        delReply();
}
