#pragma once

#include "composer/public/WaitUploadImage.h"
#include "composer/publish/PostingJoin.h"

#include "base/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HNPNewPostViewController;
class PostingViewController;

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

// The paid step every composer hands its post to in a channel that sells its posts (the reply of the
// request that publishes a post is PublishReply's).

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
    // Files still uploading, which travel with the step to the background send.
    JoinedPost joined;
    // The new-topic composer's post: its draft is the one a success removes.
    bool fromNewTopic = false;
    // An edit: the edited post's id and author, and the long-post composer it came from.
    struct Edit {
        std::string postId;
        std::string authorId;
        std::shared_ptr<PostingViewController> composer;
    };
    std::optional<Edit> edit;
};

// Makes the paid step for `post` and pushes it on `composer`'s navigation stack; nothing is sent.
std::shared_ptr<HNPNewPostViewController> pushPaidStep(ui::ViewController& composer, const PaidStepPost& post);
