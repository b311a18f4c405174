/*
 * Sends the composers' requests and turns each JSON reply into a small answer struct before the
 * caller's handler sees it. Posts report a failed transfer through a handler of their own, while
 * the GET forms let it pass through the same reader as a refusal.
 */
#include "composer/ComposerRequests.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"

namespace publish_requests {

PublishAnswer readPublishAnswer(const base::Json& reply)
{
    PublishAnswer answer;
    // Anything but an object leaves the defaults: not taken, no id, no reason, and "0" for both
    // scores.
    if (!reply.is_object())
        return answer;
    const long long ret = retOf(reply);
    answer.taken = ret != 0;
    const long long postId = base::longLongValue(reply, "post_id");
    if (answer.taken && postId > 0)
        answer.postId = std::to_string(postId);
    const std::string msg = base::stringOr(reply, "msg", "");
    if (!answer.taken && !msg.empty() && msg != "null")
        answer.reason = msg;
    // The two reasons can differ. A "msg" without "ret" fills only reason, while a "ret" of 0 with
    // the text "null" fills only textReason.
    if (reply.contains("ret") && ret == 0)
        if (const base::Json* reason = base::find(reply, "msg"); reason && reason->is_string())
            answer.textReason = reason->get<std::string>();
    answer.point = base::stringOr(reply, "point", "0");
    answer.exp = base::stringOr(reply, "exp", "0");
    return answer;
}

// Both handlers are called without a check, so both must be callable. The error's details are
// dropped; failure only learns that the transfer failed.
net::HttpTask send(const std::string& action, const base::Json& parameters,
    std::function<void(const PublishAnswer&)> answer, std::function<void()> failure)
{
    return KRVNetRequest::postJSONWithBaseUrl(
        ApiUrl::v1BaseWithAction(action), "", parameters,
        [answer = std::move(answer)](const base::Json& reply) { answer(readPublishAnswer(reply)); },
        [failure = std::move(failure)](const net::HttpError&) { failure(); });
}

net::HttpTask sendGet(
    const std::string& action, const base::Json& parameters, std::function<void(const PublishAnswer&)> answer)
{
    // The one-block form hands a failed transfer on as a reply without "ret".
    return NetRequest().urlStr(action, parameters,
        [answer = std::move(answer)](const base::Json& reply) { answer(readPublishAnswer(reply)); });
}

ReplyAnswer readReplyAnswer(const base::Json& reply)
{
    return {retOf(reply) != 0, base::stringOr(reply, "msg", ""), base::stringOr(reply, "point", ""),
        base::stringOr(reply, "exp", "")};
}

net::HttpTask sendReply(
    const std::string& action, const base::Json& parameters, std::function<void(const ReplyAnswer&)> answer)
{
    // The one-block form hands a failed transfer on as a reply without "ret".
    return NetRequest().urlStr(action, parameters,
        [answer = std::move(answer)](const base::Json& reply) { answer(readReplyAnswer(reply)); });
}

} // namespace publish_requests
