#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>

class PostZanAndReplyView;

class PostZanAndReplyViewDelegate {
public:
    virtual ~PostZanAndReplyViewDelegate() = default;
    // `title` is absent for a button the bar does not know.
    virtual void postZanAndReplyView(
        PostZanAndReplyView& /*view*/, const std::optional<std::string>& /*title*/, ui::Button& /*sender*/)
    {
    }
};

// The bar at the bottom of a post page: a wide reply field, then the reply count with its red badge,
// collect and share. It only names the tapped element to its delegate; the page acts on it.
class PostZanAndReplyView : public ui::View {
public:
    // The tags the tap handler reads; 0 stands for a praise button, which the bar does not make.
    static constexpr int kZanTag = 0;
    static constexpr int kReplyTag = 1;
    static constexpr int kShareTag = 15431;
    static constexpr int kCollectTag = 15432;
    static constexpr int kReplyCountTag = 15433;

    // Lays out for the height of `frame`: the page makes the bar at its final size.
    explicit PostZanAndReplyView(ui::Rect frame);

    void setDelegate(std::weak_ptr<PostZanAndReplyViewDelegate> delegate) { delegate_ = std::move(delegate); }

    int replyNum() const { return replyNum_; }
    // Shows `n` in the badge, hidden below 1; from 1000 the badge reads in units of ten thousand.
    void setReplyNum(int n);

    // Kept for the page: the bar shows neither.
    int zanNum = 0;
    std::shared_ptr<ui::Button> zanBtn;

    const std::shared_ptr<ui::Button>& replyBtn() const { return replyBtn_; }
    // Selected while the post is collected.
    const std::shared_ptr<ui::Button>& colloctBtn() const { return colloctBtn_; }
    const std::shared_ptr<ui::Button>& shareBtn() const { return shareBtn_; }
    const std::shared_ptr<ui::Button>& replyCountBtn() const { return replyCountBtn_; }
    const std::shared_ptr<ui::Label>& replyNumlabel() const { return replyNumlabel_; }

    // The title a tap on `sender` reports.
    static std::optional<std::string> titleForButton(const ui::Button& sender);

private:
    void initSubviews();
    void clicked(ui::Button& sender);

    std::weak_ptr<PostZanAndReplyViewDelegate> delegate_;
    int replyNum_ = 0;
    std::shared_ptr<ui::Button> replyBtn_;
    std::shared_ptr<ui::Button> colloctBtn_;
    std::shared_ptr<ui::Button> shareBtn_;
    std::shared_ptr<ui::Button> replyCountBtn_;
    std::shared_ptr<ui::Label> replyNumlabel_;
};
