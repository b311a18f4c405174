#pragma once

#include "composer/public/PostViewVcReplyBoxView.h"
#include "postpage/public/PostZanAndReplyView.h"

#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

class PostMenu;
class PostPageHost;
class PostReplyList;
class PostSharing;
namespace ui {
class Button;
class View;
} // namespace ui

// The post page's bottom bar and its reply box: the bar's reply, share, collect and comment-jump
// buttons, and the box the member writes a reply to the post or to one of its replies in, inside a
// dimming button over the navigation. It answers the bar and the box itself, as a part of its page,
// and is the box's host, which the box finds through the page.
class PostReplyBox : public PostViewVcReplyBoxViewDelegate,
                     public PostZanAndReplyViewDelegate,
                     public PostViewVcReplyBoxViewHost {
public:
    static constexpr double kBottomBarHeight = 50;

    // The bar's share and collect go to the sharing part; comments may be off by the menu's flags; a
    // sent reply goes to the reply list.
    PostReplyBox(PostPageHost& host, PostReplyList& replies, PostSharing& sharing, PostMenu& menu);
    PostReplyBox(const PostReplyBox&) = delete;
    PostReplyBox& operator=(const PostReplyBox&) = delete;

    // Puts the bar on the page's bottom edge.
    void attachBar(ui::View& pageView);
    const std::shared_ptr<PostZanAndReplyView>& zanView() const { return zanView_; }
    const std::shared_ptr<PostViewVcReplyBoxView>& boxView() const { return boxView_; }
    // The dimming button the box lives in while it shows.
    std::shared_ptr<ui::Button> bgBtn() const override { return bgBtn_.lock(); }

    void postZanAndReplyView(
        PostZanAndReplyView& view, const std::optional<std::string>& title, ui::Button& sender) override;
    // The bar's titles after "reply": share, collect, cancel the collection, the comment jump.
    void barTitleSelected(const std::string& title, ui::Button& sender);
    // Opens the box on the post, or with `twoReply` on the reply `replyID` by `placeHoder`.
    void showReplyBoxViewIsTwoReply(bool twoReply, const std::optional<std::string>& replyID,
        const std::optional<std::string>& placeHoder);
    void endReplyEditing();
    // A reply or an answer went through: the box closes, and the next opening makes a new one (a
    // refused one keeps its text).
    void replySent();
    bool makesNewBox() const { return newReplyView_; }
    // The table began to scroll: the keyboard goes.
    void resignInput();

    // The box's results.
    void finishedReplyWithPostViewVcReplyBoxView(PostViewVcReplyBoxView& box, const std::string& msg,
        const std::string& point, const std::string& exp) override;
    void failedReplyWithPostViewVcReplyBoxView(PostViewVcReplyBoxView& box, const std::string& msg) override;
    void subReplySuccessPostViewVcReplyBoxView(
        PostViewVcReplyBoxView& box, const std::string& content) override;

private:
    std::shared_ptr<PostReplyBox> shared();

    PostPageHost& host_;
    PostReplyList& replies_;
    PostSharing& sharing_;
    PostMenu& menu_;
    std::shared_ptr<PostZanAndReplyView> zanView_;
    std::shared_ptr<PostViewVcReplyBoxView> boxView_;
    std::weak_ptr<ui::Button> bgBtn_;
    bool newReplyView_ = false;
    // Where the table was before the comment jump, for the jump back.
    ui::Point currentPoint_;
};
