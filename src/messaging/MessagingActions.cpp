#include "messaging/MessagingActions.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"

#include "base/JsonValue.h"

namespace messagingactions {

ActionCall SendMessage::call() const
{
    const auto& setting = KRAppSetting::standardSetting();
    return {ApiUrl::sendMsgUrlStr(),
        {{"uid", uid}, {"to_uid", toUid}, {"msg", text}, {"xid", ""}, {"xkind", ""}, {"xlen", ""},
            {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()}, {"addr", setting.address}}};
}

std::optional<std::string> SendMessage::read(const base::Json& reply)
{
    return base::stringValue(reply, "msg_id");
}

ActionCall DeleteNotice::call() const
{
    return {ApiUrl::getQMDeleteMessage(), base::Json{{"msg_id", msgId}}, ApiUrl::getQMBaseUrl()};
}

} // namespace messagingactions
