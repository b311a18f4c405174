/*
 * Asks for the forecast at the last stored position and filters what comes back. requestForecast
 * passes a reply on only if isUsableReply accepts it; a rejected one is dropped without a word to
 * the caller.
 */
#include "uikit/controls/WeatherView.h"

#include "base/JsonValue.h"
#include "core/location/LastPosition.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"
#include "core/util/QuilTools.h"

// The forecast service's request and reply, beside the request layer.
net::HttpTask WeatherView::requestForecast(std::function<void(const base::Json& reply)> usable)
{
    const LastPosition& setting = LastPosition::shared();
    base::Json parameters = {{"app_kind", QuilTools::getApp_kind()}, {"gps_lng", setting.longitudeStr()},
        {"gps_lat", setting.latitudeStr()}, {"addr", setting.address}};
    return NetRequest().urlStr(ApiUrl::weaherUrlStr(), parameters, [usable](const base::Json& reply) {
        if (isUsableReply(reply))
            usable(reply);
    });
}

const base::Json* WeatherView::forecastOf(const base::Json& reply)
{
    const base::Json* info = base::find(reply, "weatherinfo");
    // Points into the reply, so the result must not outlive it.
    return info && info->is_object() ? info : nullptr;
}

bool WeatherView::isUsableReply(const base::Json& reply)
{
    if (!reply.is_object() || retOf(reply) != 1)
        return false;
    const base::Json* info = forecastOf(reply);
    if (!info)
        return false;
    // Both temperatures are required, because temperatureText averages the two.
    for (const char* key : {"temp1", "temp2"}) {
        const base::Json* value = base::find(*info, key);
        if (!value || !(value->is_number() || value->is_string()))
            return false;
    }
    // Missing words are accepted: the widget can still show the temperature, with the fallback
    // icon.
    const base::Json* words = base::find(*info, "weather");
    return !words || words->is_string();
}
