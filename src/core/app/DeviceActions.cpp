/*
 * Builds the requests that tie a push token to a member at the message service and untie it again,
 * and passes the identity request on to the network layer.
 */
#include "core/app/DeviceActions.h"

#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"
#include "core/util/QuilTools.h"

namespace deviceactions {

void requestIdentity()
{
    NetRequest::requestUdidInfo();
}

ActionCall UploadPushToken::call() const
{
    return {ApiUrl::getDeviceTokenUrlStr(),
        {{"app_kind", QuilTools::getApp_kind()}, {"token", token}, {"uid", uid}}, ApiUrl::baseIMUrlStr()};
}

std::optional<long long> UploadPushToken::read(const base::Json& reply)
{
    return retOf(reply);
}

ActionCall UnbindPushToken::call() const
{
    // No token is sent: the app kind and the member are the whole request.
    return {ApiUrl::unbundlingToken(), {{"app_kind", QuilTools::getApp_kind()}, {"uid", uid}},
        ApiUrl::baseIMUrlStr()};
}

} // namespace deviceactions
