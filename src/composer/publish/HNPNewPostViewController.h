#pragma once

#include "composer/publish/HNPNewPostLayout.h"
#include "composer/publish/PaidPrice.h"
#include "composer/publish/PaidStepChoosing.h"
#include "composer/publish/PaidStepHost.h"
#include "composer/publish/PaidStepPreviews.h"
#include "composer/publish/PaidStepSending.h"
#include "composer/publish/PostingPublish.h"

#include "base/NotificationCenter.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class PaidStepProbe;
class PostingViewController;

// The second step of writing a post in a channel that sells its posts: the price a reader pays, how
// many may buy it, a free summary and up to three preview pictures; then it publishes the post (or
// the edit), or hands it to the background send while attached files still upload. The step is
// composed of parts that own their state and answer the views they make: HNPNewPostLayout (the static
// layout and its outlets), PaidStepChoosing (price, count, summary), PaidStepPreviews (the preview
// strip and its pickers) and PaidStepSending (the send button and the send). The step itself keeps what
// the composer handed over, private, loads the layout and the parts, and lifts the page over the
// keyboard; it is its parts' PaidStepHost. Tests reach the parts through PaidStepProbe (tests/composer).
class HNPNewPostViewController : public ui::ViewController,
                                 private PaidStepHost,
                                 public ui::ScrollViewDelegate {
public:
    // Which composer opened the step: its draft goes when the post is published.
    enum class Opener { LongPost, NewTopic };
    static constexpr double kBadStatePopDelay = 1.5;
    // A keyboard whose top rises above this line lifts the page while the summary edits.
    static constexpr double kKeyboardLine = 401;

    // What the composer hands over; an edit also names the edited post and its composer.
    explicit HNPNewPostViewController(PaidStepPost post);

    // ---- What the composer handed over ----
    // Attachment files of the post still uploading.
    int AttachmentCount() const { return post_.attachmentCount; }
    const std::string& titleStr() const { return post_.title; }
    const std::string& kind_id() const { return post_.kindId; }
    // The whole post text with its tags.
    const std::string& content() const { return post_.content; }
    const std::string& gps_lng() const { return post_.longitude; }
    const std::string& gps_lat() const { return post_.latitude; }
    // The place text, "" when none.
    const std::string& addr() const { return post_.place; }
    // Shown as the screen's title.
    const std::string& channelName() const { return post_.channelName; }
    bool buyMoneyPostChannel() const { return post_.buyMoneyPostChannel; }
    bool buyGiftPostChannel() const { return post_.buyGiftPostChannel; }
    // The previews given at construction; only their small and full pictures are used.
    const std::shared_ptr<WaitUploadImage>& showImage1() const { return previews_.given(0); }
    const std::shared_ptr<WaitUploadImage>& showImage2() const { return previews_.given(1); }
    const std::shared_ptr<WaitUploadImage>& showImage3() const { return previews_.given(2); }
    // An existing post is being edited, in `Controller`.
    bool Editingsubject() const { return post_.edit.has_value(); }
    std::shared_ptr<PostingViewController> Controller() const { return composer_.lock(); }
    Opener opener() const { return post_.fromNewTopic ? Opener::NewTopic : Opener::LongPost; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // The page's drag and a touch on it end the editing.
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void touchesBegan(const ui::Touch& touch) override;

private:
    friend class PaidStepProbe;

    std::shared_ptr<HNPNewPostViewController> self();
    void setUpTitle();
    void observeKeyboard();
    void keyboardWillShow(const base::Notification& notification);
    void keyboardWillHide();
    void moveView(double y);

    // ---- The step as its parts' host ----
    ui::ViewController& stepController() override { return *this; }
    HNPNewPostLayout* stepLayout() const override { return layout_.get(); }
    const PaidStepPost& stepPost() const override { return post_; }
    paid_price::Kind stepKind() const override;
    void stepEndEditing() override;
    void stepNeedsLayout() override;

    // What the composer handed over, without the edit's composer, which the step holds weakly.
    PaidStepPost post_;
    std::weak_ptr<PostingViewController> composer_;
    std::shared_ptr<HNPNewPostLayout> layout_;
    std::vector<base::ObserverToken> observers_;

    // ---- Parts ----
    PaidStepChoosing choosing_{*this};
    PaidStepPreviews previews_{*this};
    PaidStepSending sending_{*this, choosing_, previews_};
};
