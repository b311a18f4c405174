#pragma once

#include "composer/ComposerRequests.h"
#include "composer/publish/PostingJoin.h"

#include "base/Json.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class PostingViewController;

namespace ui {
class ViewController;
}

// The steps a new post and an edit of the long-post composer share on their way to the service.
namespace posting {

// UTF-8 characters, as a title is counted.
std::size_t characterCount(std::string_view text);
// A check's alert: no title, the message and "确定".
void checkAlert(const std::string& message);
// False for a tap on send that follows the previous one on the same composer too closely.
bool takeSendTap(PostingViewController& controller);
void setSendEnabled(PostingViewController& controller, bool enabled);
void hideProgress(PostingViewController& controller);

// Pushes the paid step with what the join made; an edit also hands the step the composer.
void openPaidStep(PostingViewController& controller, const JoinedPost& joined, const std::string& content,
    const std::string& title, const std::string& longitude, const std::string& latitude,
    const std::string& place, bool editing);

// Posts `parameters` to `action` under the progress HUD; an answer goes to `onAnswer` while the composer
// lives, a transport failure says "网络繁忙" and gives the send button back.
void sendNow(PostingViewController& controller, const std::string& action, const base::Json& parameters,
    std::function<void(PostingViewController&, const publish_requests::PublishAnswer&)> onAnswer);

} // namespace posting
