/*
 * Reads the two fields that replies share, "msg" and "ret", and settles what stands in when they
 * are absent: an empty text gives way to a replacement, an unusable number to 0 or nullopt.
 */
#include "core/net/ReplyMessage.h"

#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "base/WholeNumber.h"

std::string replyMessage(const base::Json& reply)
{
    return orNetworkText(replyMessageOr(reply, std::string()));
}

std::string replyMessageOr(const base::Json& reply, const std::string& fallback)
{
    const base::Json* msg = base::find(reply, "msg");
    std::string text = msg && !msg->is_null() ? base::stringValue(*msg) : std::string();
    // A "msg" that is present but empty counts as none.
    return text.empty() ? fallback : text;
}

std::string orNetworkText(const std::string& msg)
{
    return msg.empty() ? QLLocalizable::localizedString("请检查网络连接") : msg;
}

std::optional<long long> replyRet(const base::Json& reply)
{
    return base::wholeNumber(base::find(reply, "ret"));
}

long long retOf(const base::Json& reply)
{
    return replyRet(reply).value_or(0);
}
