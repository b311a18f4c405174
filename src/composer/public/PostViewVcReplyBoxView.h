#pragma once

#include "uikit/text/HNPPlaceholderTextView.h"
#include "uikit/text/KRKeyboardToolView.h"

#include "base/Json.h"
#include "net/RequestScope.h"
#include "ui/Button.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

class PostViewVcReplyBoxView;

// What became of a reply the bar sent. Each call is optional.
class PostViewVcReplyBoxViewDelegate {
public:
    virtual ~PostViewVcReplyBoxViewDelegate() = default;
    // The service refused, or the transport failed: `msg` is the reply's "msg", "" when it had none.
    virtual void failedReplyWithPostViewVcReplyBoxView(
        PostViewVcReplyBoxView& /*box*/, const std::string& /*msg*/)
    {
    }
    // A reply to the post went through; "msg", "point" and "exp" as the reply gave them.
    virtual void finishedReplyWithPostViewVcReplyBoxView(PostViewVcReplyBoxView& /*box*/,
        const std::string& /*msg*/, const std::string& /*point*/, const std::string& /*exp*/)
    {
    }
    // A reply to a reply went through; `content` is what was sent.
    virtual void subReplySuccessPostViewVcReplyBoxView(
        PostViewVcReplyBoxView& /*box*/, const std::string& /*content*/)
    {
    }
};

// The post page's reply bar: the text the member types and the send button, riding above the
// keyboard inside the host's dimming button. It answers the post ("lbbs/new_reply_plus") or, with
// `twoReply` set, one of its replies ("lbbs/post_sub_reply"), and tells `replyDelegate` the outcome.
// A refused send keeps the text, so the host can show the same bar again.
class PostViewVcReplyBoxView : public KRKeyboardToolView {
public:
    static constexpr double kHeight = 220;
    // On screens less than 600 points tall.
    static constexpr double kShortHeight = 180;
    static constexpr double kToolRowHeight = 50;

    // Takes the frame's origin and width; the height is the bar's own.
    explicit PostViewVcReplyBoxView(ui::Rect frame);

    bool isTwoReply() const { return twoReply_; }
    // Answering a reply leaves only the text.
    void setTwoReply(bool twoReply);
    const std::string& postId() const { return postId_; }
    void setPostId(std::string postId) { postId_ = std::move(postId); }
    const std::string& replyId() const { return replyId_; }
    void setReplyId(std::string replyId) { replyId_ = std::move(replyId); }
    // A non-empty text becomes the grey placeholder; an empty one the default invitation.
    const std::string& placeHolderStr() const { return placeHolderStr_; }
    void setPlaceHolderStr(const std::string& placeHolderStr);
    const std::string& content() const { return content_; }

    // The host screen: it carries the bar's toasts.
    std::weak_ptr<ui::ViewController> delegate;
    std::weak_ptr<PostViewVcReplyBoxViewDelegate> replyDelegate;

    const std::shared_ptr<HNPPlaceholderTextView>& inputTV() const { return inputTV_; }
    const std::shared_ptr<ui::Button>& sendBtn() const { return sendBtn_; }

    // The send button's action: builds the content from the text and sends it.
    void sendMessage();
    // Checks `content`, sends it and reports the answer.
    void replyPost(const std::string& content);
    // Clears the bar after a reply went through.
    void updateView();

    void keyboardWillShow(const base::Notification& note) override;
    void keyboardWillHide(const base::Notification& note) override;

private:
    class InputDelegate;

    void initSubviews();
    void textViewDidChange();
    // Usable: interactive, title in the theme colour; else grey and deaf to touches.
    void setSendUsable(bool usable);
    void showToast(const std::string& text);

    bool twoReply_ = false;
    std::string postId_;
    std::string replyId_;
    std::string placeHolderStr_;
    std::string content_;
    std::shared_ptr<InputDelegate> inputDelegate_;
    std::shared_ptr<ui::View> inputView_;
    std::shared_ptr<HNPPlaceholderTextView> inputTV_;
    std::shared_ptr<ui::View> toolView_;
    std::shared_ptr<ui::Button> sendBtn_;
    // The send under way ends with the bar.
    net::RequestScope requests_;
};
