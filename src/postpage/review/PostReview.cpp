/*
 * Shows the review state of a certification post on the header's reward button and takes a
 * reviewer through passing or rejecting it. The state comes from the page host, as an application
 * or as a bare status. showDialog puts a cover and the pass / reject dialog on the navigation's
 * view; a pass is sent straight away, while a rejection first swaps the dialog for the reason
 * sheet. Both go through requestReview, whose answer ends in handleReviewReply or
 * handleReviewFailure. offY_ links a keyboard's showing to the hiding that follows it.
 */
#include "postpage/review/PostReview.h"

#include "postpage/page/PostPageHost.h"
#include "postpage/public/KRPostView.h"
#include "postpage/public/PostPageActions.h"

#include "models/posts/Post.h"
#include "models/certification/applyModel.h"
#include "uikit/support/KRVStaticUtil.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/ProgressHUD.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <string>

namespace {

constexpr const char* kReasonPrefix = "不通过的原因：";
constexpr const char* kReviewFailed = "审核失败,请重试";

// A text the service may leave out: missing reads as empty.
std::string textOf(const base::Json& value)
{
    return value.is_null() ? std::string() : base::stringValue(value);
}

// Accepts a view that was never made, so the closing paths need not track which dialogs are open.
// The view is only detached: the member that holds it still does.
void removeView(const std::shared_ptr<ui::View>& view)
{
    if (view)
        view->removeFromSuperview();
}

} // namespace

PostReview::PostReview(PostPageHost& host)
    : host_(host)
{
}

std::shared_ptr<PostReview> PostReview::shared()
{
    // The aliasing constructor shares the controller's ownership but points at this part. Weak
    // references made from it therefore lock for as long as the controller lives, not just while
    // this temporary pointer does.
    return std::shared_ptr<PostReview>(host_.hostController().sharedController(), this);
}

void PostReview::dressReviewBtn(bool passed, bool enabled, const std::string& title)
{
    const auto& button = host_.hostHeader()->prizeBtn();
    if (!button)
        return;
    // `passed` picks the picture of a decided review, so a rejection passes true as well; the
    // title tells the two apart.
    if (auto image = gfx::Image::named(passed ? "3.0_Purchased.png" : "3.0_purchase.png"))
        button->setBackgroundImage(*image);
    button->setTitle(title);
    button->setUserInteractionEnabled(enabled);
    // The header sizes the button to its word.
    host_.hostHeader()->setNeedsLayout();
}

bool PostReview::dressWaitingOrPassed(int status)
{
    // A stored level of 0 or more counts as a reviewer, a negative one as an ordinary reader. A
    // waiting post gives the reviewer a live button and the reader a disabled one.
    const bool reviewer = KRVStaticUtil::storedUserPm() >= 0;
    if (status == 0) {
        dressReviewBtn(false, reviewer, reviewer ? localized("审核") : localized("待审核"));
        if (!reviewer)
            host_.hostHeader()->prizeUserLabel()->setHidden(true);
        return true;
    }
    if (status == 1) {
        dressReviewBtn(true, false, localized("通过"));
        return true;
    }
    return false;
}

void PostReview::setupReviewBtnForApplication()
{
    const auto& button = host_.hostHeader()->prizeBtn();
    const auto& label = host_.hostHeader()->prizeUserLabel();
    const std::shared_ptr<applyModel> opproveModel = host_.hostReview().application;
    if (!button || !label || !opproveModel)
        return;
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    // Under review the line holds the reviewer's reason, as the reviewer wrote it.
    label->accessibilityIdentifier = "review-reason";
    // Cleared before the state is read, so a waiting or passed application does not keep the
    // reason of an earlier rejection.
    label->setText("");
    const int status = base::intValue(opproveModel->auth_status);
    // The call dresses the button as well as answering. States 0 and 1 are finished here; 2 goes
    // on to the rejection below; another value, say 3, leaves the button's picture and title as
    // they were.
    if (dressWaitingOrPassed(status) || status != 2)
        return;
    dressReviewBtn(true, false, localized("不通过"));
    label->setHidden(false);
    label->setText(localized(kReasonPrefix) + textOf(opproveModel->reason));
}

void PostReview::setupReviewBtnForStatus()
{
    const auto& button = host_.hostHeader()->prizeBtn();
    const auto& label = host_.hostHeader()->prizeUserLabel();
    if (!button || !label)
        return;
    const PostPageHost::Review state = host_.hostReview();
    const std::shared_ptr<applyModel>& opproveModel = state.application;
    const int32_t auth_status = state.authStatus;
    // A notice takes precedence over the status: it gets the plain reward button even when
    // authStatus is 0, 1 or 2.
    if (state.notice) {
        if (auto image = gfx::Image::named(wire("打赏按钮.png")))
            button->setBackgroundImage(*image);
        button->setTitle(localized("打赏"));
        host_.hostHeader()->setNeedsLayout();
        return;
    }
    if (dressWaitingOrPassed(auth_status) || auth_status != 2)
        return;
    dressReviewBtn(true, false, localized("不通过"));
    const std::string reason = opproveModel ? textOf(opproveModel->reason) : std::string();
    label->accessibilityIdentifier = "review-reason";
    const auto& post = host_.hostPost();
    if (KRVStaticUtil::storedUserPm() < 0) {
        // Its author opens the post alone, without the application: the post carries the reason too.
        label->setText(!reason.empty() || !post ? reason : textOf(post->auth_reason));
        return;
    }
    // With an application the prefix goes before its reason, even an empty one. Without an
    // application the line starts empty and falls back to the post's own reason, shown without the
    // prefix.
    label->setText(opproveModel ? localized(kReasonPrefix) + reason : std::string());
    if (label->text().empty() && post)
        label->setText(textOf(post->auth_reason));
}

void PostReview::showDialog()
{
    auto navigation = host_.hostController().navigationController();
    if (!navigation)
        return;
    const auto& host = navigation->view();
    // The cover is built anew for the navigation's current bounds, so the previous one has to
    // leave first or two would darken the page.
    removeView(coverView_);
    coverView_ = std::make_shared<ui::View>(host->bounds());
    coverView_->setBackgroundColor(ui::Color::black().withAlpha(0.7));
    // Held weakly because the cover keeps its recognizer and this part keeps the cover: a strong
    // reference would make a ring that holds the page alive.
    std::weak_ptr<PostReview> weak = shared();
    coverView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto review = weak.lock())
                review->hidView();
        }));
    host->addSubview(coverView_);

    if (!opproveView_) {
        opproveView_ = GZOpproveView::make();
        opproveView_->delegate = std::static_pointer_cast<GZOpproveViewDelegate>(shared());
    }
    const double width = host_.hostController().view()->bounds().width();
    // On a screen 375 wide and 667 high the dialog starts at 30 across and about 222 down, 315
    // wide and 175 high. It is added after the cover, so it lies above it.
    opproveView_->setBackgroundColor(ui::Color::white(1));
    opproveView_->setFrame({30, ui::Screen::main().size().height / 3, width - 60, width - 200});
    host->addSubview(opproveView_);
}

void PostReview::clickYES(ui::View&)
{
    kits::ProgressHUD::show();
    requestReview(1, "");
}

// Replaces the dialog with the reason sheet and leaves the cover in place. The sheet is made once
// and reused, so text left in it by an earlier attempt is there again.
void PostReview::clickNO(ui::View&)
{
    auto navigation = host_.hostController().navigationController();
    if (!navigation)
        return;
    removeView(opproveView_);
    if (!opproveView2_) {
        opproveView2_ = GZOpproveView2::make();
        opproveView2_->delegate = std::static_pointer_cast<GZOpproveView2Delegate>(shared());
    }
    opproveView2_->textView->setTextColor(ui::Color::black());
    const double width = host_.hostController().view()->bounds().width();
    opproveView2_->setBackgroundColor(ui::Color::white(1));
    opproveView2_->setFrame({30, ui::Screen::main().size().height / 3, width - 60, width - 120});
    navigation->view()->addSubview(opproveView2_);
}

void PostReview::clickYesWithView(GZOpproveView2& view)
{
    kits::ProgressHUD::show();
    const std::string reason = view.textView->text();
    // A rejection needs a reason: with an empty text nothing is sent and the sheet stays open for
    // typing.
    if (reason.empty()) {
        kits::ProgressHUD::showErrorWithStatus(localized("请输入审核原因"));
        return;
    }
    requestReview(2, reason);
}

// Cancelling drops the typed reason. Closing through hidView keeps it, since that only detaches
// the sheet.
void PostReview::clickNoWithView(GZOpproveView2& view)
{
    view.textView->setText("");
    removeView(coverView_);
    removeView(opproveView2_);
}

void PostReview::hidView()
{
    removeView(coverView_);
    removeView(opproveView_);
    removeView(opproveView2_);
}

void PostReview::requestReview(int32_t authStatus, const std::string& reason)
{
    // The answer's handler copies the status and the reason, so the header shows what was sent
    // even if the sheet's text has changed meanwhile.
    ActionRequest::send(host_.hostController().requestScope(),
        postactions::ReviewPost{host_.hostPostId(), authStatus, reason},
        [this, authStatus, reason](const ActionResult<ActionNone>& result) {
            // A lost connection gives up the review; an answer, even a refusal, closes its form.
            if (result.error())
                handleReviewFailure();
            else
                handleReviewReply(result.isDone(), authStatus, reason);
        });
}

// An accepted review locks the button with its result; a refused one leaves the header alone. The
// cover goes either way, then the view that sent the answer: the dialog for 1, the reason sheet
// for a rejection.
void PostReview::handleReviewReply(bool accepted, int32_t authStatus, const std::string& reason)
{
    kits::ProgressHUD::dismiss();
    if (accepted) {
        dressReviewBtn(true, false, authStatus == 1 ? localized("通过") : localized("不通过"));
        if (authStatus != 1)
            if (const auto& label = host_.hostHeader()->prizeUserLabel())
                label->setText(localized(kReasonPrefix) + reason);
    }
    removeView(coverView_);
    if (authStatus == 1) {
        removeView(opproveView_);
        return;
    }
    // A refused rejection keeps its reason for the next try.
    if (accepted && opproveView2_)
        opproveView2_->textView->setText("");
    removeView(opproveView2_);
}

void PostReview::handleReviewFailure()
{
    kits::ProgressHUD::dismiss();
    hidView();
    BrintUtil::showMsg("", localized(kReviewFailed));
}

void PostReview::keyboardWasShown(const base::Json& userInfo)
{
    // The reply box has a keyboard too: a sheet not on screen stays where the next opening puts it.
    if (!opproveView2_ || !opproveView2_->superview()) {
        offY_ = 0;
        return;
    }
    const double keyboard = ui::Keyboard::frameFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey).height();
    ui::Rect frame = opproveView2_->frame();
    // The overlap of keyboard and sheet. With a 667-point screen, a sheet ending at 477 and a
    // keyboard of 258, it is 258 + 477 - 667 = 68, so the sheet rises by 68. Zero or less means
    // the sheet is already clear of the keyboard, and the hiding then moves nothing.
    offY_ = static_cast<float>(keyboard + frame.maxY() - ui::Screen::main().size().height);
    if (offY_ > 0) {
        frame.origin.y -= offY_;
        opproveView2_->setFrame(frame);
    }
}

void PostReview::keyboardWillBeHidden(const base::Json&)
{
    if (!opproveView2_ || offY_ <= 0)
        return;
    ui::Rect frame = opproveView2_->frame();
    frame.origin.y += offY_;
    opproveView2_->setFrame(frame);
    // Moved back once: a second hiding leaves the sheet where it is.
    offY_ = 0;
}

void PostReview::removeViews()
{
    removeView(coverView_);
}

void PostReview::touchesBegan(const ui::Touch&)
{
    if (!opproveView2_)
        return;
    opproveView2_->endEditing(true);
    opproveView2_->textView->resignFirstResponder();
}
