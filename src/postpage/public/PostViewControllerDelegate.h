#pragma once

#include <memory>
#include <string>

class Post;
namespace ui {
class ViewController;
}

// The list a post page was opened from: told of the post's new counts when the page goes, and of
// its deletion, by the row it came from.
class PostViewControllerDelegate {
public:
    virtual ~PostViewControllerDelegate() = default;
    // `post` holds only the current readNum, zan and replyNum.
    virtual void postViewController(ui::ViewController& /*page*/, long /*index*/, const Post& /*post*/) { }
    virtual void postViewControllerDeleteWithIndex(ui::ViewController& /*page*/, long /*index*/) { }
};

namespace postpage {

// Names the list a page made by the post page's route reports to; false when `page` is not a post
// page.
bool setPostPageDelegate(
    const std::shared_ptr<ui::ViewController>& page, std::weak_ptr<PostViewControllerDelegate> delegate);

} // namespace postpage
