/*
 * Turns each account request value into the ActionCall that is sent, pairing an ApiUrl address
 * with its JSON parameters. Some requests build their parameters from typed fields, while others
 * pass on a record the page has already prepared, enciphered where needed.
 */
#include "account/AccountRequests.h"

#include "core/net/ApiUrl.h"
#include "core/net/ReplyMessage.h"
#include "core/util/QuilTools.h"

#include "base/JsonValue.h"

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

ActionCall ChangeUserInfo::call() const
{
    return {ApiUrl::changeUserInfo(), parameters};
}

ActionCall ChangePassword::call() const
{
    return {ApiUrl::modifyPasswordUrlStr(), parameters};
}

ActionCall ChangePhoneNumber::call() const
{
    return {ApiUrl::changePhoneNumberStr(), parameters};
}

ActionCall ResetPassword::call() const
{
    return {ApiUrl::smsRetrievePassword(), parameters};
}

ActionCall RegistrationSmsCode::call() const
{
    // Sends exactly what ClientSmsCode sends; the difference lies in this type's kOnlyOne, which
    // makes the reading of the reply stricter.
    return ClientSmsCode{phone}.call();
}

ActionCall PhoneRegistration::call() const
{
    return {ApiUrl::isRegisted(), base::Json{{"phone", phone}, {"app_kind", QuilTools::getApp_kind()}}};
}

std::optional<PhoneRegistration::Answer> PhoneRegistration::read(const base::Json& reply)
{
    // An Answer comes back for every "ret", so judging it is left to the caller: 1 is Registered,
    // 0 is Free, and 2, say, is Neither, still carrying the service's "msg".
    const long long ret = retOf(reply);
    return Answer{ret == 1 ? State::Registered : ret == 0 ? State::Free : State::Neither,
        base::stringValue(reply, "msg")};
}

} // namespace accountrequests
