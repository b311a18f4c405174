/*
 * Shows the review state of a post on the header's button and label, and carries a reviewer's
 * decision to the service. postViewClickedReview lays a dark cover with a first form over the
 * navigation view; clickYES sends an approval, while clickNO swaps in a second sheet that asks for
 * a reason. Both ways meet in requestReview, whose answer updates the button and closes the form.
 * The cover and the two forms are members shared by these steps, and the keyboard handlers shift
 * the reason sheet by offY and back.
 */
#include "postpage/PostViewController.h"
#include "postpage/public/PostPageActions.h"

#include "models/Post.h"
#include "models/applyModel.h"
#include "uikit/support/KRVStaticUtil.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/JsonValue.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"
#include "kits/ProgressHUD.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

#include <string>

// The review of certification posts: the header's reward button shows the review state and opens the
// pass / reject dialog; a rejection asks for its reason on a sheet kept above the keyboard.

namespace {

constexpr const char* kReasonPrefix = "不通过的原因：";
constexpr const char* kReviewFailed = "审核失败,请重试";

// A text the service may leave out: missing reads as empty.
std::string textOf(const base::Json& value)
{
    return value.is_null() ? std::string() : base::stringValue(value);
}

void removeView(const std::shared_ptr<ui::View>& view)
{
    if (view)
        view->removeFromSuperview();
}

} // namespace

// The first argument only picks the picture. Rejected posts pass true as well, so both settled
// outcomes share one picture and the title alone tells them apart; a waiting post gets the other
// one.
void PostViewController::dressReviewBtn(bool passed, bool enabled, const char* title)
{
    const auto& button = postView()->prizeBtn();
    if (!button)
        return;
    if (auto image = gfx::Image::named(passed ? "3.0_Purchased.png" : "3.0_purchase.png"))
        button->setBackgroundImage(*image);
    button->setTitle(title);
    button->setUserInteractionEnabled(enabled);
}

// Handles status 0 and 1 and returns true for them. For other values it changes nothing and
// returns false, which lets the caller go on to the rejected case, status 2.
bool PostViewController::dressWaitingOrPassed(int status)
{
    // A stored value of 0 or more counts as a reviewer. For a waiting post that decides both the
    // title and whether the button can be tapped.
    const bool reviewer = KRVStaticUtil::storedUserPm() >= 0;
    if (status == 0) {
        dressReviewBtn(false, reviewer, reviewer ? "审核" : "待审核");
        // The two setup methods check the label for null before they call this one; a new caller
        // has to do the same.
        if (!reviewer)
            postView()->prizeUserLabel()->setHidden(true);
        return true;
    }
    if (status == 1) {
        dressReviewBtn(true, false, "通过");
        return true;
    }
    return false;
}

void PostViewController::setupReviewBtnForApplication()
{
    const auto& button = postView()->prizeBtn();
    const auto& label = postView()->prizeUserLabel();
    if (!button || !label || !opproveModel)
        return;
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    // Cleared before the status is looked at, so a waiting or passed application does not keep the
    // reason of an earlier rejection.
    label->setText("");
    const int status = base::intValue(opproveModel->auth_status);
    if (dressWaitingOrPassed(status) || status != 2)
        return;
    dressReviewBtn(true, false, "不通过");
    label->setHidden(false);
    label->setText(kReasonPrefix + textOf(opproveModel->reason));
}

void PostViewController::setupReviewBtnForStatus()
{
    const auto& button = postView()->prizeBtn();
    const auto& label = postView()->prizeUserLabel();
    if (!button || !label)
        return;
    // With affiche set the button stays the reward button and the review status is not looked at.
    if (affiche) {
        if (auto image = gfx::Image::named("打赏按钮.png"))
            button->setBackgroundImage(*image);
        button->setTitle("打赏");
        return;
    }
    if (dressWaitingOrPassed(auth_status) || auth_status != 2)
        return;
    dressReviewBtn(true, false, "不通过");
    const std::string reason = opproveModel ? textOf(opproveModel->reason) : std::string();
    // A member who is not a reviewer reads the bare reason; a reviewer gets it behind the prefix.
    if (KRVStaticUtil::storedUserPm() < 0) {
        label->setText(reason);
        return;
    }
    label->setText(opproveModel ? kReasonPrefix + reason : std::string());
    // With an opproveModel the prefix alone already makes the text non-empty, so the reason stored
    // on the post is used only when there is no model.
    if (label->text().empty() && post)
        label->setText(textOf(post->auth_reason));
}

void PostViewController::postViewClickedReview()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    const auto& host = navigation->view();
    // The cover is made anew to fit the host's present bounds. The former one has to go first, or
    // a second tap would stack two covers and hidView could reach only the newer.
    removeView(coverView);
    coverView = std::make_shared<ui::View>(host->bounds());
    coverView->setBackgroundColor(ui::Color::black().withAlpha(0.7));
    // The page owns the cover, the cover its recognizer and the recognizer this callback; a strong
    // pointer here would close the circle and keep the page alive.
    std::weak_ptr<PostViewController> weak = self();
    coverView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto page = weak.lock())
                page->hidView();
        }));
    // Added before the form, so the form lies on top and a tap beside it reaches the cover.
    host->addSubview(coverView);

    if (!opproveView) {
        opproveView = GZOpproveView::make();
        opproveView->delegate = std::static_pointer_cast<GZOpproveViewDelegate>(self());
    }
    const double width = view()->bounds().width();
    opproveView->setBackgroundColor(ui::Color::white(1));
    // On a view 375 wide the form is 315 by 175: 30 free on either side, starting a third of the
    // way down the screen.
    opproveView->setFrame({30, ui::Screen::main().size().height / 3, width - 60, width - 200});
    host->addSubview(opproveView);
}

void PostViewController::clickYES(ui::View&)
{
    kits::ProgressHUD::show();
    requestReview(1, "");
}

void PostViewController::clickNO(ui::View&)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Only the first form leaves; the cover stays and serves the reason sheet too.
    removeView(opproveView);
    if (!opproveView2) {
        opproveView2 = GZOpproveView2::make();
        opproveView2->delegate = std::static_pointer_cast<GZOpproveView2Delegate>(self());
    }
    opproveView2->textView->setTextColor(ui::Color::black());
    const double width = view()->bounds().width();
    opproveView2->setBackgroundColor(ui::Color::white(1));
    opproveView2->setFrame({30, ui::Screen::main().size().height / 3, width - 60, width - 120});
    navigation->view()->addSubview(opproveView2);
}

void PostViewController::clickYesWithView(GZOpproveView2& view)
{
    kits::ProgressHUD::show();
    const std::string reason = view.textView->text();
    // A rejection needs a reason: with an empty text nothing is sent and the sheet stays open for
    // typing.
    if (reason.empty()) {
        kits::ProgressHUD::showErrorWithStatus("请输入审核原因");
        return;
    }
    requestReview(2, reason);
}

void PostViewController::clickNoWithView(GZOpproveView2& view)
{
    // Cancelling drops the typed reason. A tap on the cover goes through hidView instead, which
    // leaves the text for the next opening.
    view.textView->setText("");
    removeView(coverView);
    removeView(opproveView2);
}

// Takes the views off the screen but keeps the pointers, so the two forms are reused with their
// delegates and text.
void PostViewController::hidView()
{
    removeView(coverView);
    removeView(opproveView);
    removeView(opproveView2);
}

void PostViewController::requestReview(int32_t authStatus, const std::string& reason)
{
    // The callback holds a plain this, so it relies on requestScope() not to run it once the page
    // is gone.
    ActionRequest::send(requestScope(), postactions::ReviewPost{postID(), authStatus, reason},
        [this, authStatus, reason](const ActionResult<ActionNone>& result) {
            // A lost connection gives up the review; an answer, even a refusal, closes its form.
            if (result.error())
                handleReviewFailure();
            else
                handleReviewReply(result.isDone(), authStatus, reason);
        });
}

void PostViewController::handleReviewReply(bool accepted, int32_t authStatus, const std::string& reason)
{
    kits::ProgressHUD::dismiss();
    // A refusal leaves the button and label as they were, since the post's state did not change.
    if (accepted) {
        dressReviewBtn(true, false, authStatus == 1 ? "通过" : "不通过");
        if (authStatus != 1)
            if (const auto& label = postView()->prizeUserLabel())
                label->setText(kReasonPrefix + reason);
    }
    removeView(coverView);
    // An approval comes from the first form and a rejection from the reason sheet, so the status
    // tells which of them to close.
    if (authStatus == 1) {
        removeView(opproveView);
        return;
    }
    // A refused rejection keeps its reason for the next try.
    if (accepted && opproveView2)
        opproveView2->textView->setText("");
    removeView(opproveView2);
}

void PostViewController::handleReviewFailure()
{
    kits::ProgressHUD::dismiss();
    hidView();
    BrintUtil::showMsg("", kReviewFailed);
}

void PostViewController::postViewClickOpprove(const std::string& kindId, const std::string& channelName)
{
    HNPCircleJumpTool::jumpWithId(kindId, navigationController(), channelName);
}

void PostViewController::keyboardWasShown(const base::Json& userInfo)
{
    // The reply box has a keyboard too: a sheet not on screen stays where the next opening puts it.
    if (!opproveView2 || !opproveView2->superview()) {
        offY = 0;
        return;
    }
    const double keyboard = ui::Keyboard::frameFromUserInfo(userInfo, ui::Keyboard::kFrameEndKey).height();
    ui::Rect frame = opproveView2->frame();
    // How far the keyboard would cover the sheet. On a screen 600 high, with the sheet ending at
    // 450 and a keyboard of 250, offY is 250 + 450 - 600 = 100: the sheet moves up 100 and ends at
    // 350, where the keyboard starts. Zero or less means it is already clear and stays put.
    offY = static_cast<float>(keyboard + frame.maxY() - ui::Screen::main().size().height);
    if (offY > 0) {
        frame.origin.y -= offY;
        opproveView2->setFrame(frame);
    }
}

void PostViewController::keyboardWillBeHidden(const base::Json&)
{
    if (!opproveView2 || offY <= 0)
        return;
    ui::Rect frame = opproveView2->frame();
    frame.origin.y += offY;
    opproveView2->setFrame(frame);
    // Moved back once: a second hiding leaves the sheet where it is.
    offY = 0;
}

void PostViewController::touchesBegan(const ui::Touch&)
{
    if (!opproveView2)
        return;
    opproveView2->endEditing(true);
    opproveView2->textView->resignFirstResponder();
}
