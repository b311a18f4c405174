/*
 * Builds a sub-reply from its JSON and composes its display line once, while parsing, so later
 * changes to the name, text or time do not reach that line.
 */
#include "models/replies/KRSubReply.h"

#include "core/util/TimeUtil.h"

#include "base/JsonValue.h"

std::shared_ptr<KRSubReply> KRSubReply::subReplyFromJson(const base::Json& json)
{
    auto reply = std::make_shared<KRSubReply>();
    reply->ID = static_cast<long>(base::longLongValue(json, "sub_id"));
    reply->content = base::optionalString(json, "content");
    reply->createTime = static_cast<long>(base::longLongValue(json, "reply_time"));
    reply->userImageID = static_cast<long>(base::longLongValue(json, "tx_id"));
    reply->uid = static_cast<long>(base::longLongValue(json, "uid"));
    reply->userName = base::optionalString(json, "user_name");
    // Needed before the line below, which ends with it: "Ann" and "hi" give "Ann: hi", three
    // spaces, then this time.
    reply->combinationCreateTime = TimeUtil::getFriendlySimpleTime(reply->createTime);
    // A missing name or text shows as nothing rather than a placeholder word.
    reply->combinationContent = reply->userName.value_or("") + ": " + reply->content.value_or("") + "   "
        + reply->combinationCreateTime;
    return reply;
}
