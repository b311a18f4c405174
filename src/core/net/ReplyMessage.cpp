#include "core/net/ReplyMessage.h"

#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"

std::string replyMessage(const base::Json& reply)
{
    const base::Json* msg = base::find(reply, "msg");
    return orNetworkText(msg && !msg->is_null() ? base::stringValue(*msg) : std::string());
}

std::string orNetworkText(const std::string& msg)
{
    return msg.empty() ? QLLocalizable::localizedString("请检查网络连接") : msg;
}
