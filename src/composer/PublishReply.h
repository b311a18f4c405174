#pragma once

#include "base/Json.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

// What the composers that publish a post make of the service's reply; shared so each composer only
// says which draft it removes.
namespace publish_reply {

// The new post's id when the reply says it was published: "ret" non-zero and a "post_id" above 0. A
// success without an id has nothing to open, so it counts as a failure.
std::optional<std::string> publishedPostId(const base::Json& reply);

// The alert of a refused or unreadable reply: "原因:msg" under `failureTitle` when "ret" is 0 with a
// "msg" other than "" and "null", else "网络繁忙" under "提示".
void showRefusal(const base::Json& reply, const std::string& failureTitle);
// "网络繁忙" under "提示": a failed transfer.
void showBusy();

struct PostPageFlags {
    bool buyMoneyPost = false;
    bool buyGiftPost = false;
};

// Pushes the post's page with its share view on `navigation`; null when it cannot be shown.
std::shared_ptr<ui::ViewController> openPostPage(
    const std::shared_ptr<ui::NavigationController>& navigation, const std::string& postId, PostPageFlags flags = {});

// Pushes the new post's page with its share view on `navigation` and runs the score toast ("发帖成功"
// with the reply's "point" and "exp") over the navigation's view.
void openPublishedPost(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& postId,
    const base::Json& reply, PostPageFlags flags = {});

} // namespace publish_reply
