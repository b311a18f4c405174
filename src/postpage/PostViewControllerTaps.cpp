/*
 * Callbacks for taps, touches and refresh requests from a post, its replies and its sub-replies,
 * each with an empty body. A call returns at once, reads none of its arguments and changes no
 * state, which is why the parameters carry no names. KRPostView makes the postView calls on its
 * delegate and passes itself as the first argument. No body here depends on another, so the calls
 * can arrive in any order.
 */
#include "postpage/PostViewController.h"

#include <memory>
#include <string>

void PostViewController::postViewShouldRefresh(KRPostView&)
{
}

void PostViewController::postViewClickedImageView(KRPostView&, ui::ImageView&, const std::string&)
{
}

void PostViewController::postViewClickedHeadPortrait(KRPostView&, const std::string&, int32_t)
{
}

// KRPostView sends the channel's name first and its id, as decimal text, second; it makes no call
// when the id is 0.
void PostViewController::postViewClickedPindaoName(KRPostView&, const std::string&, const std::string&)
{
}

void PostViewController::postViewClickedDownloadBtn(KRPostView&, ui::Button&, const std::string&)
{
}

void PostViewController::postViewClickedPrizeUserIcon(KRPostView&, const std::string&)
{
}

void PostViewController::postViewTextTouchEndRun(KRPostView&, const std::shared_ptr<KRRichTextRun>&)
{
}

void PostViewController::postReplyCellShouldRefresh(KRPostReplyCell&)
{
}

void PostViewController::postReplyCellClickedImageView(KRPostReplyCell&, ui::ImageView&, const std::string&)
{
}

void PostViewController::postReplyCellClickedReplyManagerButton(KRPostReplyCell&, ui::Button&, int)
{
}

void PostViewController::postReplyCellClickedPraiseButton(KRPostReplyCell&, ui::Button&, int)
{
}

void PostViewController::postReplyCellClickedHeadPortrait(KRPostReplyCell&, long, long)
{
}

void PostViewController::postReplyCellTextTouchEndRun(KRPostReplyCell&, const std::shared_ptr<KRRichTextRun>&)
{
}

void PostViewController::postSubReplyCellTouchEndRun(
    KRPostSubReplyCell&, const std::shared_ptr<KRRichTextRun>&)
{
}

void PostViewController::textTouchEndRun(const std::shared_ptr<KRRichTextRun>&)
{
}

void PostViewController::clickedheadPortraitWithUid(const std::string&)
{
}

void PostViewController::clickedPindaoNameWithPindaoID(const std::string&)
{
}

void PostViewController::clickedImageWithText(const std::string&, const std::string&)
{
}

// The trailing Post pointer is what tells this overload from the two-string one.
void PostViewController::clickedImageWithText(const std::string&, const std::string&, const Post*)
{
}

void PostViewController::clickedImage(const base::Json&)
{
}

void PostViewController::clickedSuperCSImage(const base::Json&)
{
}

void PostViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
}

void PostViewController::gestureLongPress(ui::GestureRecognizer&)
{
}

void PostViewController::replyBtnClick()
{
}

void PostViewController::showMsg()
{
}

void PostViewController::showErrorMsg(const std::string&)
{
}
