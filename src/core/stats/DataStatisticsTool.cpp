/*
 * Serialises one statistics record and posts it at once, with a small type switch choosing which
 * record to build. It keeps no state of its own; a reply from the service only clears the stored
 * device information in the user defaults.
 */
#include "core/stats/DataStatisticsTool.h"

#include "core/net/Transfer.h"
#include "core/stats/StatsRequests.h"
#include "core/stats/VLUpInfoTool.h"
#include "core/stats/getDeviceInfo.h"
#include "core/util/json.h"

#include "base/UserDefaults.h"

void DataStatisticsTool::postInfoWithData(const base::Json& object, const std::string& path)
{
    std::optional<std::string> data = json::JsonString(object);
    // An object that cannot be turned into text ends here, without a request and without a report
    // to the caller.
    if (!data)
        return;
    statsrequests::postRecord(VLUpInfoTool::statBaseUrl(), path, *data, [](bool answered, bool) {
        // Only a failed transfer leaves the default in place; a reply that refuses the record
        // removes it just as an accepting one does.
        if (!answered)
            return;
        auto& defaults = base::UserDefaults::standard();
        defaults.removeObject("deviceInfoModelDict");
        defaults.synchronize();
    });
}

void DataStatisticsTool::postInfoWithType(int type)
{
    switch (type) {
    case 0:
        getNowTimeWithUrl(VLUpInfoTool::kGetTime);
        break;
    case 1:
        postInfoWithData(getDeviceInfo::defaultManager().collectDeviceInfo(), VLUpInfoTool::kDeviceApp);
        break;
    case 2:
        postInfoWithData(
            getDeviceInfo::defaultManager().collectEventInfoWithEventName(""), VLUpInfoTool::kEventData);
        break;
    default:
        break;
    }
}

void DataStatisticsTool::getNowTimeWithUrl(const std::string& path)
{
    net::HttpRequest request = net::HttpRequest::get(VLUpInfoTool::statBaseUrl() + path);
    request.parseJson = true;
    transfer::send(std::move(request), [](const net::HttpResponse&) {});
}
