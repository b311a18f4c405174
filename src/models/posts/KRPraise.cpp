#include "models/posts/KRPraise.h"

#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"

namespace KRPraise {

namespace {

// The praise and its cancel name the same four keys; only the praise adds the place.
base::Json praiseParameters(
    const std::string& kindId, const std::string& ownerUid, const std::string& praiserUid, int kind)
{
    return {{"support_id", kindId}, {"be_praised_uid", ownerUid}, {"praise_uid", praiserUid},
        {"praise_kind", std::to_string(kind)}};
}

} // namespace

ActionCall Praise::call() const
{
    const LastPosition& setting = LastPosition::shared();
    base::Json parameters = praiseParameters(kindId, ownerUid, praiserUid, kind);
    parameters["addr"] = setting.address;
    parameters["gps_lng"] = setting.longitudeStr();
    parameters["gps_lat"] = setting.latitudeStr();
    return {ApiUrl::addPraiseUrlStr(), std::move(parameters)};
}

ActionCall Cancel::call() const
{
    return {ApiUrl::deletePraiseUrlStr(), praiseParameters(kindId, ownerUid, praiserUid, kind)};
}

} // namespace KRPraise
