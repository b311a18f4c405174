#pragma once

#include "channeladmin/public/GZOpproveView.h"
#include "postpage/review/ReviewView.h"

#include "base/Json.h"

#include <cstdint>
#include <memory>
#include <string>

class KRPostView;
class PostPageHost;
class applyModel;
namespace ui {
struct Touch;
class View;
} // namespace ui

// The review of certification posts: the header's reward button shows the review state and opens the
// pass / reject dialog; a rejection asks for its reason on a sheet kept above the keyboard. It answers
// the dialogs and review panels itself, as a part of its page: the page's reference keeps it.
class PostReview : public GZOpproveViewDelegate, public GZOpproveView2Delegate, public ReviewViewDelegate {
public:
    explicit PostReview(PostPageHost& host);
    PostReview(const PostReview&) = delete;
    PostReview& operator=(const PostReview&) = delete;

    // The dim cover behind a dialog, the pass / reject dialog, the rejection's reason sheet.
    const std::shared_ptr<ui::View>& coverView() const { return coverView_; }
    const std::shared_ptr<GZOpproveView>& opproveView() const { return opproveView_; }
    const std::shared_ptr<GZOpproveView2>& opproveView2() const { return opproveView2_; }

    // The header's reward button dressed for review: for an application, then by the review state.
    void setupReviewBtnForApplication();
    void setupReviewBtnForStatus();
    // Opens the pass / reject dialog over the navigation.
    void showDialog();
    // The pass / reject dialog, a review panel and the rejection dialog's reason sheet answer here.
    void clickYES(ui::View& sender) override;
    void clickNO(ui::View& sender) override;
    void clickYesWithView(GZOpproveView2& view) override;
    void clickNoWithView(GZOpproveView2& view) override;
    // The cover was tapped: every review dialog goes.
    void hidView();
    // Applies a review reply: `authStatus` 1 passed, 2 rejected with `reason`.
    void handleReviewReply(bool accepted, int32_t authStatus, const std::string& reason);
    void handleReviewFailure();
    void keyboardWasShown(const base::Json& userInfo);
    void keyboardWillBeHidden(const base::Json& userInfo);
    // A touch on the page ends the reason's editing.
    void touchesBegan(const ui::Touch& touch);
    // The page goes: its dialogs leave the navigation's view.
    void removeViews();

private:
    // This part as its page's reference keeps it, for the dialogs' weak delegates.
    std::shared_ptr<PostReview> shared();
    // Sends the review; `authStatus` 1 passes, 2 rejects with `reason`.
    void requestReview(int32_t authStatus, const std::string& reason);
    // The review state shown on the header's reward button.
    void dressReviewBtn(bool passed, bool enabled, const std::string& title);
    // Waiting and passed look the same whatever told the state; false for another state.
    bool dressWaitingOrPassed(int status);

    PostPageHost& host_;
    std::shared_ptr<ui::View> coverView_;
    std::shared_ptr<GZOpproveView> opproveView_;
    std::shared_ptr<GZOpproveView2> opproveView2_;
    // How far the reason sheet moved up over the keyboard.
    float offY_ = 0;
};
