/*
 * Gives the page's handlers for replies, taps, the management views, the reply box and scrolling
 * bodies that do nothing, so a call returns at once and leaves the page's state as it was. The
 * parameters are unnamed because no body reads them.
 */
#include "postpage/PostViewController.h"

#include <optional>
#include <string>

void PostViewController::postZanAndReplyView(
    PostZanAndReplyView&, const std::optional<std::string>&, ui::Button&)
{
}

// reverseBtnClick in the table code passes 1 and shareBMoreBtn in the share code passes its
// sender's tag; both calls end here without changing the reply order or opening a menu.
void PostViewController::toolBarBtnClicked(long)
{
}

void PostViewController::showReplyPopView()
{
}

void PostViewController::showReplyBoxViewIsTwoReply(
    bool, const std::optional<std::string>&, const std::optional<std::string>&)
{
}

void PostViewController::toPostReplyViewControllerByReplyId(const std::string&, long, const std::string&)
{
}

void PostViewController::layerClicked(ui::Button&, long)
{
}

void PostViewController::praiseBtnClicked(ui::Button&, long)
{
}

void PostViewController::replyManagerView(ReplyManagerView&, const std::string&)
{
}

void PostViewController::postManagerView(PostManagerView&, const std::string&)
{
}

void PostViewController::setLongClickGesture()
{
}

void PostViewController::clickedButtonAtIndex(ui::AlertView&, long)
{
}

void PostViewController::delReply()
{
}

void PostViewController::finishedReplyWithPostViewVcReplyBoxView(
    PostViewVcReplyBoxView&, const std::string&, long, long)
{
}

void PostViewController::failedReplyWithPostViewVcReplyBoxView(PostViewVcReplyBoxView&, const std::string&)
{
}

void PostViewController::subReplySuccessPostViewVcReplyBoxView(PostViewVcReplyBoxView&, const std::string&)
{
}

void PostViewController::subReplySuccessWithIndex(long, const std::string&)
{
}

void PostViewController::endReplyEditing()
{
}

void PostViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
}
