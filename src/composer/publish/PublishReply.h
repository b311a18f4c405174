#pragma once

#include "base/Json.h"

#include <functional>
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
// The picture composer's alert of a reply that published nothing, stricter about the reason: only a
// reply with "ret" 0 and a text "msg" other than "" and "null" tells it ("会话超时！请重试." for an
// expired session) under "发表新话题失败"; anything else says "网络繁忙" under "提示".
void showPictureRefusal(const base::Json& reply);
// Whether the service took an edit of a post: "ret" non-zero.
bool editTaken(const base::Json& reply);
// "网络繁忙" under "提示": a failed transfer.
void showBusy();

struct PostPageFlags {
    bool buyMoneyPost = false;
    bool buyGiftPost = false;
};

// Pushes the post's page with its share view on `navigation`; null when it cannot be shown.
std::shared_ptr<ui::ViewController> openPostPage(const std::shared_ptr<ui::NavigationController>& navigation,
    const std::string& postId, PostPageFlags flags = {});

// Pushes the new post's page with its share view on `navigation` and runs the score toast ("发帖成功"
// with the reply's "point" and "exp") over the navigation's view.
void openPublishedPost(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& postId,
    const base::Json& reply, PostPageFlags flags = {});

// Opens the new post as openPublishedPost does and says true when `reply` says it was published, else
// shows the refusal under "发表新话题失败" and says false.
bool openPublishedOrRefuse(const std::shared_ptr<ui::NavigationController>& navigation,
    const base::Json& reply, PostPageFlags flags = {});

// Hides the progress HUD over `screen`'s navigation, which it returns.
std::shared_ptr<ui::NavigationController> hideProgress(ui::ViewController& screen);

// Posts `parameters` to `action` under a progress HUD over `screen`'s navigation. The reply goes to
// `onReply` while the screen lives; a failed transfer hides the HUD, says "网络繁忙" and runs `giveBack`.
void postWithProgress(ui::ViewController& screen, const std::string& action, const base::Json& parameters,
    std::function<void(ui::ViewController&, const base::Json&)> onReply,
    std::function<void(ui::ViewController&)> giveBack);

// The same for a composer whose `onReply` takes the reply and whose `setSendEnabled(true)` gives the send
// button back.
template <class Screen>
void postWithProgress(Screen& screen, const std::string& action, const base::Json& parameters,
    void (Screen::*onReply)(const base::Json&), void (Screen::*setSendEnabled)(bool))
{
    postWithProgress(
        screen, action, parameters,
        [onReply](ui::ViewController& live, const base::Json& reply) {
            if (auto* composer = dynamic_cast<Screen*>(&live))
                (composer->*onReply)(reply);
        },
        [setSendEnabled](ui::ViewController& live) {
            if (auto* composer = dynamic_cast<Screen*>(&live))
                (composer->*setSendEnabled)(true);
        });
}

} // namespace publish_reply
