#include "account/AccountRequests.h"

#include "core/net/ApiUrl.h"
#include "core/util/QuilTools.h"

namespace accountrequests {

ActionCall CheckPassword::call() const
{
    // The service checks the password as typed; the request layer keeps it out of the logs.
    return {"", base::Json{{"user", QuilTools::getUidStr()}, {"pwd", password}},
        ApiUrl::v1BaseWithAction(ApiUrl::getCFVerificationPwd())};
}

ActionCall RetrievePasswordCode::call() const
{
    return {ApiUrl::sendClientSms2(), fields};
}

ActionCall ClientSmsCode::call() const
{
    return {ApiUrl::sendClientSms(),
        base::Json{{"phone", phone}, {"app_kind", QuilTools::getApp_kind()}, {"type", "code"}}};
}

ActionCall ChangeName::call() const
{
    return {ApiUrl::changeUserInfo(),
        base::Json{{"phone", phone}, {"app_kind", QuilTools::getApp_kind()}, {"phone_uid", phoneUid},
            {"name", name}}};
}

} // namespace accountrequests
