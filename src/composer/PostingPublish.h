#pragma once

#include "composer/public/WaitUploadImage.h"

#include "base/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HNPNewPostViewController;

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

// What the composers share about a new post once it is written: the paid step they hand it to in a
// channel that sells its posts, and the reply of the request that publishes it.

// The post as a composer hands it to the paid step.
struct PaidStepPost {
    std::string title;
    std::string kindId;
    std::string content;
    std::string longitude;
    std::string latitude;
    std::string place;
    std::string channelName;
    bool buyGiftPostChannel = false;
    bool buyMoneyPostChannel = false;
    // The first three become the step's previews; more are ignored.
    std::vector<std::shared_ptr<WaitUploadImage>> previews;
    int attachmentCount = 0;
};

// Makes the paid step for `post` and pushes it on `composer`'s navigation stack; nothing is sent.
std::shared_ptr<HNPNewPostViewController> pushPaidStep(ui::ViewController& composer, const PaidStepPost& post);

// The new post's id of a successful reply; none for a refusal or a success that names no post (it
// would have no page to open).
std::optional<std::string> publishedPostId(const base::Json& reply);

// A published post: its page with the share view pushed on `navigation`, the score toast over it.
void openPublishedPost(
    const std::shared_ptr<ui::NavigationController>& navigation, const std::string& postId, const base::Json& reply);

// A reply that is no success: the service's reason when it gives one, else "网络繁忙".
void showPublishRefusal(const base::Json& reply);

// The transport failed, or the reply made no sense: "网络繁忙" titled "提示".
void showPublishBusy();
