/*
 * Handles the long press on a post row, from the menu it opens to the requests its choices send. A
 * press notes the post under the finger and shows the menu at once if the viewer's permission is
 * held, or after fetching it. Since rows can change during each wait, the post is looked up again
 * before the menu opens and when a choice is made. Pin, unpin and delete change the post lists
 * only after the service has agreed.
 */
#include "channels/home/ChannelPostMenu.h"

#include "channels/home/ChannelHomeViewController.h"
#include "models/posts/KRCollection.h"
#include "models/posts/PostActions.h"
#include "posts/public/ReportPost.h"

#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"

#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"

ChannelPostMenu::ChannelPostMenu(ChannelHomeViewController& screen)
    : screen_(screen)
{
}

// What the views hold of the part holds the screen that owns it.
std::shared_ptr<ChannelPostMenu> ChannelPostMenu::self()
{
    return std::shared_ptr<ChannelPostMenu>(screen_.sharedController(), this);
}

void ChannelPostMenu::install()
{
    longPress_ = std::make_shared<ui::LongPressGestureRecognizer>();
    longPress_->minimumPressDuration = ChannelHomeViewController::kLongPressDuration;
    longPress_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self()));
    longPress_->addTarget([this](ui::GestureRecognizer& recognizer) { gestureLongPress(recognizer); });
    screen_.tableView()->addGestureRecognizer(longPress_);
}

void ChannelPostMenu::gestureLongPress(ui::GestureRecognizer& recognizer)
{
    // The recognizer calls again as the finger moves and lifts; acting on the start alone gives
    // one menu for each press.
    if (recognizer.state() != ui::GestureState::Began)
        return;
    auto table = screen_.tableView();
    auto& shared = screen_.shared();
    // This is written even when the press hits no row, so the last press then holds nothing. Every
    // instance of the screen class shares the value.
    shared.lastLongPress = table->indexPathForRowAtPoint(recognizer.locationInView(table.get()));
    const auto& pressed = shared.lastLongPress;
    if (!pressed || pressed->section == ChannelHomeViewController::kFansSection)
        return;
    // The post under the finger: the rows may change before the menu opens or its choice is made.
    const bool pinnedRow = pressed->section == ChannelHomeViewController::kPinnedSection;
    std::shared_ptr<Post> post = screen_.lists().postAt(pressed->section, pressed->row);
    // With a held permission the menu opens without a request; without one it waits for the reply
    // below, and a failed reply opens nothing.
    if (const KrvUserPm* pm = screen_.userPm()) {
        showMenuFor(*pm, post, pinnedRow);
        return;
    }
    // The identity is taken when the request leaves and stored with its reply. Asking userPm again
    // afterwards gives the permission of the member signed in by then, so a reply for someone who
    // has since signed out opens no menu.
    const std::string identity = BrintUtil::getUdidStr();
    ActionRequest::send(screen_.requestScope(), FetchUserPm{identity},
        [this, identity, post, pinnedRow](const ActionResult<KrvUserPm>& result) {
            if (!result.isDone())
                return;
            screen_.shared().permission.store(result.data(), identity);
            if (const KrvUserPm* pm = screen_.userPm())
                showMenuFor(*pm, post, pinnedRow);
        });
}

void ChannelPostMenu::showTabPostManagerView(const KrvUserPm& pm, bool pinnedRow)
{
    const auto& pressed = screen_.shared().lastLongPress;
    if (!pressed)
        return;
    // Only the row comes from the last press; the section follows from pinnedRow.
    showMenuFor(pm,
        screen_.lists().postAt(
            pinnedRow ? ChannelHomeViewController::kPinnedSection : ChannelHomeViewController::kPostSection,
            pressed->row),
        pinnedRow);
}

void ChannelPostMenu::showMenuFor(const KrvUserPm& pm, const std::shared_ptr<Post>& pressed, bool pinnedRow)
{
    auto& lists = screen_.lists();
    // Without paged posts no menu opens, even over a pinned row.
    if (lists.nePostList().empty() || !pressed)
        return;
    // A refresh during the permission request may have moved or replaced the post. The copy held
    // now supplies the flag that shapes the menu's items.
    const long row = lists.rowOf(*pressed, pinnedRow);
    if (row < 0)
        return;
    auto post = lists.postAt(
        pinnedRow ? ChannelHomeViewController::kPinnedSection : ChannelHomeViewController::kPostSection, row);
    menuPost_ = MenuPost{post, pinnedRow};
    const base::Json items
        = channelhome::menuItems(channelhome::longPressMenuKeys(pm, screen_.kind_id(), pinnedRow, post->flag));
    auto menu
        = std::make_shared<TabPostManagerView>(items, std::static_pointer_cast<TabPostManagerViewDelegate>(self()));
    // Centred on the screen, then 100 wider.
    const ui::Rect screen = ui::Screen::main().bounds();
    // The origin is worked out from the old width, so the added 100 all goes to the right: on a
    // screen 400 wide, a menu 200 wide gets x 100 and then spans 100 to 400.
    ui::Rect frame = menu->viewFrame;
    frame.origin.x = (screen.width() - frame.width()) / 2;
    frame.origin.y = (screen.height() - frame.height()) / 2;
    frame.size.width += 100;
    menu->viewFrame = frame;
    menu->setFrame(frame);
    menu->show();
    postMenu_ = menu;
}

void ChannelPostMenu::tabPostManagerView(TabPostManagerView&, const std::string& selectedButtonTitle)
{
    // The post the menu was opened for, where it is now; one gone from its list gets nothing.
    if (!menuPost_)
        return;
    auto& lists = screen_.lists();
    const bool pinned = menuPost_->pinned;
    const long row = lists.rowOf(*menuPost_->post, pinned);
    if (row < 0)
        return;
    auto post = lists.postAt(
        pinned ? ChannelHomeViewController::kPinnedSection : ChannelHomeViewController::kPostSection, row);
    // The menu reports a button's title rather than a key, so each branch compares it with
    // localized text; a title that matches none does nothing.
    if (selectedButtonTitle == localized("置顶")) {
        setPostTop(post);
    } else if (selectedButtonTitle == localized("取消置顶")) {
        cancelPostTop(post);
    } else if (selectedButtonTitle == localized("删除")) {
        // Deleting waits for the alert's answer, so the post is held until clickedButtonAtIndex
        // needs its id and deletePost its uid.
        heldForDelete_ = post;
        deleteAlert_ = ui::AlertView::make(localized("提示"), localized("确定要删除该记录?"),
            std::static_pointer_cast<ui::AlertViewDelegate>(self()), localized("取消"), {localized("确定")});
        deleteAlert_->show();
    } else if (selectedButtonTitle == localized("查看")) {
        lists.viewPost(post, row, pinned);
    } else if (selectedButtonTitle == localized("收藏")) {
        // Success and failure share one path here: toldText makes the message for either result.
        postactions::send(screen_.requestScope(),
            KRCollection::Collect{post->postId, post->uid, BrintUtil::getUdidStr(), 1},
            [this](const ActionResult<std::string>& result) {
                Praise::hudShowTextOnly(
                    postactions::toldText<KRCollection::Collect>(result), screen_.sharedController());
            });
    } else if (selectedButtonTitle == localized("举报")) {
        // The report's toasts go to the screen.
        report_ = ReportPost::onScreen(
            post->postId, post->uid.empty() ? "0" : post->uid, "1", screen_.sharedController());
        report_->startReport();
    }
}

void ChannelPostMenu::clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex)
{
    // Answers from any alert other than the delete alert on show are ignored.
    if (!deleteAlert_ || &alert != deleteAlert_.get())
        return;
    deleteAlert_.reset();
    // Index 0 is the cancel button, so only the confirming button goes on to delete.
    if (buttonIndex != 0 && heldForDelete_)
        deletePost(heldForDelete_->postId);
}

void ChannelPostMenu::toast(const std::string& text)
{
    Praise::hudShowTextOnly(text, screen_.view());
}

void ChannelPostMenu::setPostTop(const std::shared_ptr<Post>& post)
{
    // The reply handler keeps the id instead of the post, because a refresh in between may have
    // put new copies into the lists, and changeFlag finds those by id.
    const std::string postId = post->postId;
    ActionRequest::send(screen_.requestScope(),
        postactions::SetPostFlag{BrintUtil::getUdidStr(), postId, 1, true},
        [this, postId](const ActionResult<ActionNone>& result) {
            // Only a pin the service made changes the post.
            if (!result.isDone()) {
                toast(failureText(result));
                return;
            }
            toast(localized("置顶成功"));
            // The held copies take the new flag at once, so a menu opened before the pinned posts
            // arrive already matches the pin.
            screen_.lists().changeFlag(postId, channelhome::flagAfterPin);
            screen_.lists().requestPostList();
        });
}

void ChannelPostMenu::cancelPostTop(const std::shared_ptr<Post>& post)
{
    const std::string postId = post->postId;
    ActionRequest::send(screen_.requestScope(),
        postactions::SetPostFlag{BrintUtil::getUdidStr(), postId, 1, false},
        [this, postId](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                // A refused unpin leaves the flags and both lists as they were.
                toast(failureText(result));
                return;
            }
            toast(localized("取消置顶成功"));
            auto& lists = screen_.lists();
            lists.changeFlag(postId, channelhome::flagAfterUnpin);
            // With one pinned post held, the unpinned one was the last, and the section is emptied
            // without a request. With two or more, the service is asked for those that remain.
            if (lists.postList().size() == 1)
                lists.clearPinned();
            else
                lists.requestPostList();
        });
}

void ChannelPostMenu::deletePost(const std::string& postId)
{
    // The uid comes from the post held for the alert, and only if its id matches; otherwise "0" is
    // sent.
    const std::string uid = heldForDelete_ && heldForDelete_->postId == postId ? heldForDelete_->uid : "0";
    ActionRequest::send(screen_.requestScope(), postactions::DeletePost{postId, uid},
        [this, postId](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg("", failureText(result));
                return;
            }
            // The rows go only once the service has deleted the post; removePost takes it out of
            // both lists by id.
            screen_.lists().removePost(postId);
        });
}
