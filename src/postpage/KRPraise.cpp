/*
 * Builds a praise from the given ids and the app's stored address and coordinates, then sends it
 * with no login check on the way. A non-zero "ret" in the reply is success.
 */
#include "postpage/public/KRPraise.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"

net::HttpTask KRPraise::praiseWithKindId(const std::string& kindId, const std::string& getPraiseUid,
    const std::string& praisedUid, int praiseKind, KRActCompleted completed)
{
    const auto& setting = KRAppSetting::standardSetting();
    const base::Json parameters = {{"support_id", kindId}, {"be_praised_uid", getPraiseUid},
        {"praise_uid", praisedUid}, {"praise_kind", std::to_string(praiseKind)}, {"addr", setting.address},
        {"gps_lng", setting.longitudeStr()}, {"gps_lat", setting.latitudeStr()}};
    return praiseWithParameters(parameters, std::move(completed));
}

net::HttpTask KRPraise::praiseWithParameters(const base::Json& parameters, KRActCompleted completed)
{
    // With an empty failure text, a failed transfer completes with an empty message, so the caller
    // has to look at the error.
    return KRActRequest::send(ApiUrl::addPraiseUrlStr(), parameters, "ret", "", std::move(completed));
}
