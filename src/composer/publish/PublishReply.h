#pragma once

#include "composer/ComposerRequests.h"

#include "base/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

// What the composers that publish a post show of the service's answer; shared so each composer only
// says which draft it removes.
namespace publish_reply {

using publish_requests::PublishAnswer;

// The alert of a refused or unreadable reply: "原因:reason" under `failureTitle` when the answer has a
// reason, else "网络繁忙" under "提示".
void showRefusal(const PublishAnswer& answer, const std::string& failureTitle);
// The picture composer's alert of a reply that published nothing, stricter about the reason: only its
// text reason other than "" and "null" tells it ("会话超时！请重试." for an expired session) under
// "发表新话题失败"; anything else says "网络繁忙" under "提示".
void showPictureRefusal(const PublishAnswer& answer);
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
// with the answer's point and exp) over the navigation's view.
void openPublishedPost(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& postId,
    const PublishAnswer& answer, PostPageFlags flags = {});

// Opens the new post as openPublishedPost does and says true when `answer` says it was published, else
// shows the refusal under "发表新话题失败" and says false.
bool openPublishedOrRefuse(const std::shared_ptr<ui::NavigationController>& navigation,
    const PublishAnswer& answer, PostPageFlags flags = {});

// Hides the progress HUD over `screen`'s navigation, which it returns.
std::shared_ptr<ui::NavigationController> hideProgress(ui::ViewController& screen);

// Posts `parameters` to `action` under a progress HUD over `screen`'s navigation. The answer goes to
// `onAnswer` while the screen lives; a failed transfer hides the HUD, says "网络繁忙" and runs `giveBack`.
void postWithProgress(ui::ViewController& screen, const std::string& action, const base::Json& parameters,
    std::function<void(ui::ViewController&, const PublishAnswer&)> onAnswer,
    std::function<void(ui::ViewController&)> giveBack);

// The same for a composer whose `onAnswer` takes the answer and whose `setSendEnabled(true)` gives the
// send button back.
template <class Screen>
void postWithProgress(Screen& screen, const std::string& action, const base::Json& parameters,
    void (Screen::*onAnswer)(const PublishAnswer&), void (Screen::*setSendEnabled)(bool))
{
    postWithProgress(
        screen, action, parameters,
        [onAnswer](ui::ViewController& live, const PublishAnswer& answer) {
            if (auto* composer = dynamic_cast<Screen*>(&live))
                (composer->*onAnswer)(answer);
        },
        [setSendEnabled](ui::ViewController& live) {
            if (auto* composer = dynamic_cast<Screen*>(&live))
                (composer->*setSendEnabled)(true);
        });
}

} // namespace publish_reply
