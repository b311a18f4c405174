#pragma once

#include "base/Json.h"
#include "net/HttpClient.h"

#include <functional>
#include <optional>
#include <string>

// The composers' requests that publish or edit a post and send a reply, with their replies read into
// what the composers show.
namespace publish_requests {

// The service's answer to a new post or an edit.
struct PublishAnswer {
    // "ret" non-zero.
    bool taken = false;
    // The new post's id: taken with a "post_id" above 0. A success without an id has nothing to open.
    std::optional<std::string> postId;
    // A refusal's reason: "ret" 0 (or none) with a "msg" other than "" and "null"; "" otherwise.
    std::string reason;
    // The picture composer's stricter reason: only a reply with a "ret" of 0 and a text "msg"; "".
    std::string textReason;
    // The score toast's "point" and "exp".
    std::string point = "0";
    std::string exp = "0";
};
PublishAnswer readPublishAnswer(const base::Json& reply);

// Posts `parameters` as a form to the API's `action`: `answer` gets every reply read, `failure` a
// failed transfer.
net::HttpTask send(const std::string& action, const base::Json& parameters,
    std::function<void(const PublishAnswer&)> answer, std::function<void()> failure);
// The same as a GET (the picture composer's way): a failed transfer reads as a reply without "ret".
net::HttpTask sendGet(const std::string& action, const base::Json& parameters,
    std::function<void(const PublishAnswer&)> answer);

// The service's answer to a reply sent from a reply box; a failed transfer reads as a refusal
// without text.
struct ReplyAnswer {
    // "ret" non-zero.
    bool sent = false;
    // The service's "msg" as text ("" without).
    std::string msg;
    // The score toast's "point" and "exp" ("" without).
    std::string point;
    std::string exp;
};
ReplyAnswer readReplyAnswer(const base::Json& reply);

// Sends a reply (the API's `action` with `parameters`); `answer` hears the reply or the failure.
net::HttpTask sendReply(
    const std::string& action, const base::Json& parameters, std::function<void(const ReplyAnswer&)> answer);

} // namespace publish_requests
