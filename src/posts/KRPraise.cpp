/*
 * Praises a post, takes the praise back, or asks whether it was given. The methods taking ids
 * build the parameters, and those taking parameters pick the address and deciding key for
 * KRActRequest. None of them checks the login, unlike collecting and reporting.
 */
#include "posts/public/KRPraise.h"

#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"

namespace {

// The praise and its cancel name the same four keys; only the praise adds the place.
base::Json praiseParameters(
    const std::string& kindId, const std::string& getPraiseUid, const std::string& praisedUid, int praiseKind)
{
    // be_praised_uid is the owner of the praised post and praise_uid the one who praises; swapping
    // them credits the wrong side.
    return {{"support_id", kindId}, {"be_praised_uid", getPraiseUid}, {"praise_uid", praisedUid},
        {"praise_kind", std::to_string(praiseKind)}};
}

} // namespace

net::HttpTask KRPraise::praiseWithKindId(const std::string& kindId, const std::string& getPraiseUid,
    const std::string& praisedUid, int praiseKind, KRActCompleted completed)
{
    const auto& setting = KRAppSetting::standardSetting();
    base::Json parameters = praiseParameters(kindId, getPraiseUid, praisedUid, praiseKind);
    // The place is read from the app's settings at the moment of the praise.
    parameters["addr"] = setting.address;
    parameters["gps_lng"] = setting.longitudeStr();
    parameters["gps_lat"] = setting.latitudeStr();
    return praiseWithParameters(parameters, std::move(completed));
}

net::HttpTask KRPraise::cancelPraiseWithKindId(const std::string& kindId, const std::string& getPraiseUid,
    const std::string& praisedUid, int praiseKind, KRActCompleted completed)
{
    return cancelPraiseWithParameters(
        praiseParameters(kindId, getPraiseUid, praisedUid, praiseKind), std::move(completed));
}

// Needs no owner, since the question concerns the post and the one who praised.
net::HttpTask KRPraise::isPraiseWithKindId(
    const std::string& kindId, const std::string& praisedUid, int praiseKind, KRActCompleted completed)
{
    return isPraiseWithParameters(
        KRActRequest::questionParameters(kindId, praisedUid, praiseKind), std::move(completed));
}

net::HttpTask KRPraise::praiseWithParameters(const base::Json& parameters, KRActCompleted completed)
{
    // With the empty failure text a failed request completes with an empty message, so a caller
    // wanting words for it must supply them, for instance from KRActRequest::failureText().
    return KRActRequest::send(ApiUrl::addPraiseUrlStr(), parameters, "ret", "", std::move(completed));
}

net::HttpTask KRPraise::cancelPraiseWithParameters(const base::Json& parameters, KRActCompleted completed)
{
    return KRActRequest::send(ApiUrl::deletePraiseUrlStr(), parameters, "ret", "", std::move(completed));
}

net::HttpTask KRPraise::isPraiseWithParameters(const base::Json& parameters, KRActCompleted completed)
{
    return KRActRequest::ask(parameters, "isSupport", std::move(completed));
}
