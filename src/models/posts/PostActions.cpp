/*
 * Builds the requests for moderator actions and act questions, and reads the replies to acts and
 * questions.
 */
#include "models/posts/PostActions.h"

#include "core/net/ApiUrl.h"

#include "base/JsonValue.h"

namespace postactions {

ActionCall SetPostFlag::call() const
{
    return {set ? ApiUrl::getSetPostTop() : ApiUrl::getCancelPostTop(),
        {{"uid", uid}, {"post_id", postId}, {"flag", flag}}};
}

ActionCall DeletePost::call() const
{
    return {ApiUrl::delPostUrlStr(), {{"post_id", postId}, {"uid", uid}}};
}

std::optional<std::string> readActText(const base::Json& reply)
{
    // A missing "msg" gives an empty text rather than no value.
    return base::stringOr(reply, "msg", "");
}

ActionCall actQuestionCall(const std::string& kindId, const std::string& uid, int kind)
{
    return {ApiUrl::checkUserPostManagerUrlStr(),
        {{"post_id", kindId}, {"uid", uid}, {"act_kind", std::to_string(kind)}}};
}

std::optional<bool> readActAnswer(const base::Json& reply, Act act)
{
    const char* key = act == Act::Praise ? "isSupport" : act == Act::Collect ? "isCollect" : "isReport";
    // Any non-zero number means yes; a missing key reads as 0, so the answer is then false, not
    // absent.
    return base::longLongValue(reply, key) != 0;
}

} // namespace postactions
