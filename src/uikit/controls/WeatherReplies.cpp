#include "uikit/controls/WeatherView.h"

#include "base/JsonValue.h"
#include "core/net/ReplyMessage.h"

// The forecast service's reply, read beside the request layer.
const base::Json* WeatherView::forecastOf(const base::Json& reply)
{
    const base::Json* info = base::find(reply, "weatherinfo");
    return info && info->is_object() ? info : nullptr;
}

bool WeatherView::isUsableReply(const base::Json& reply)
{
    if (!reply.is_object() || retOf(reply) != 1)
        return false;
    const base::Json* info = forecastOf(reply);
    if (!info)
        return false;
    for (const char* key : {"temp1", "temp2"}) {
        const base::Json* value = base::find(*info, key);
        if (!value || !(value->is_number() || value->is_string()))
            return false;
    }
    const base::Json* words = base::find(*info, "weather");
    return !words || words->is_string();
}
