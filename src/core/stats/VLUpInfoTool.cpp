/*
 * Uploads the cached statistics queues and removes from them what the service took. An upload
 * reads its queue from disk and posts it; once a reply confirms it, the sent part is removed and
 * whatever was added meanwhile may follow. A shared set of paths in flight lets one upload per
 * queue run at a time here, while records for other paths are posted without that tracking. The
 * service's clock is also fetched here and kept as an offset in the user defaults.
 */
#include "core/stats/VLUpInfoTool.h"

#include "core/net/ApiUrl.h"
#include "core/net/Transfer.h"
#include "core/stats/HNPStatisticsCacheTool.h"
#include "core/stats/StatsRequests.h"
#include "core/stats/getDeviceInfo.h"
#include "core/util/QuilTools.h"
#include "core/util/json.h"

#include "base/Dates.h"
#include "base/JsonValue.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"

#include <set>

namespace {

struct StatisticsUploads {
    std::set<std::string> inFlight;
};

// The statistics paths whose upload is in flight.
std::set<std::string>& inFlight()
{
    return base::Singleton<StatisticsUploads>::instance().inFlight;
}

const base::Json* listOf(const base::Json& queue)
{
    // One nullptr covers both a missing "list" and one that is not an array.
    const base::Json* list = base::find(queue, "list");
    return list && list->is_array() ? list : nullptr;
}

// Removes what a successful report carried; anything queued since stays.
void removeCarried(const std::string& path, const base::Json& carried)
{
    // The path is named again because the shared cache may have been pointed at another file while
    // the upload ran.
    auto& cache = HNPStatisticsCacheTool::sharedManagerWithFileName(path);
    std::optional<base::Json> queue = cache.query();
    if (!queue)
        return;
    if (path == VLUpInfoTool::kEventData) {
        const base::Json* sent = listOf(carried);
        const base::Json* list = listOf(*queue);
        // Events are added at the end, so the sent ones should still come first. A shorter list
        // means the file's content was replaced meanwhile, and nothing is removed.
        if (!sent || !list || list->size() < sent->size())
            return;
        for (size_t i = 0; i < sent->size(); ++i) {
            // On the first mismatch the queue stays whole, so that no event is dropped that was
            // not part of the report.
            if ((*list)[i] != (*sent)[i])
                return;
        }
        // With 3 events sent and 5 now queued, the entries at index 3 and 4 form the new list.
        base::Json rest = base::Json::array();
        for (size_t i = sent->size(); i < list->size(); ++i)
            rest.push_back((*list)[i]);
        base::Json remaining = *queue;
        if (rest.empty())
            remaining = base::Json::object();
        else
            remaining["list"] = std::move(rest);
        cache.save(remaining);
    } else if (*queue == carried) {
        // The use record is not split into sent and unsent parts: it goes only if it is unchanged,
        // so a record saved during the upload differs and stays.
        cache.deleteData();
    }
}

bool isQueue(const std::string& path)
{
    return path == VLUpInfoTool::kEventData || path == VLUpInfoTool::kTimeData;
}

void uploadEvents()
{
    std::optional<base::Json> queue
        = HNPStatisticsCacheTool::sharedManagerWithFileName(VLUpInfoTool::kEventData).query();
    if (!queue || !queue->is_object())
        return;
    const base::Json* list = listOf(*queue);
    if (!list || list->empty())
        return;
    // The extra fields go into a copy, so the file keeps the plain queue. They do not disturb
    // removeCarried, which compares only the lists for this path.
    base::Json report = *queue;
    report["vlid"] = "1321";
    report["app_kind"] = QuilTools::getApp_kind();
    report["uid"] = QuilTools::getUidStr();
    VLUpInfoTool::postInfoWithData(report, VLUpInfoTool::kEventData);
}

void uploadUse()
{
    std::optional<base::Json> queue
        = HNPStatisticsCacheTool::sharedManagerWithFileName(VLUpInfoTool::kTimeData).query();
    // deleteData leaves an object in the file, so after a completed upload with nothing new this
    // array test ends the round that continueQueue started.
    if (!queue || !queue->is_array() || queue->empty())
        return;
    VLUpInfoTool::postInfoWithData(*queue, VLUpInfoTool::kTimeData);
}

// After a successful report, what was queued meanwhile goes now if the rule allows.
void continueQueue(const std::string& path)
{
    if (path == VLUpInfoTool::kEventData) {
        auto queue = HNPStatisticsCacheTool::sharedManagerWithFileName(path).query();
        if (queue && VLUpInfoTool::shouldUploadEvents(*queue))
            uploadEvents();
    } else if (path == VLUpInfoTool::kTimeData) {
        uploadUse();
    }
}

} // namespace

std::string VLUpInfoTool::statBaseUrl()
{
    return ApiUrl::serviceUrl("stat_host");
}

bool VLUpInfoTool::shouldUploadEvents(const base::Json& queue)
{
    const base::Json* list = listOf(queue);
    if (!list || list->empty())
        return false;
    return QuilTools::getNetWorkStates() == "WIFI" || list->size() >= 3;
}

void VLUpInfoTool::postInfoWithType(int type)
{
    switch (type) {
    case 0:
        getNowTimeWithUrl(kGetTime);
        break;
    case 1:
        postInfoWithData(getDeviceInfo::defaultManager().collectDeviceInfo(), kDeviceApp);
        break;
    case 2:
        // The upload does not consult shouldUploadEvents; a caller that wants the threshold
        // respected tests it first.
        uploadEvents();
        break;
    case 3:
        uploadUse();
        break;
    default:
        break;
    }
}

void VLUpInfoTool::getNowTimeWithUrl(const std::string& path)
{
    net::HttpRequest request = net::HttpRequest::get(statBaseUrl() + path);
    request.parseJson = true;
    request.acceptableContentTypes
        = {"application/json", "text/json", "text/javascript", "text/html", "text/plain"};
    transfer::send(std::move(request), [](const net::HttpResponse& response) {
        if (!response.ok() || !response.json || !base::has(*response.json, "time"))
            return;
        // The reply's time is divided down to seconds: 1700000005000 against a local clock of
        // 1700000000 gives 5.0, so a positive offset means the local clock is behind.
        double offset = static_cast<double>(base::longLongValue(*response.json, "time")) / 1000.0
            - base::secondsSince1970();
        auto& defaults = base::UserDefaults::standard();
        // An unchanged offset is not written again. The presence test lets a first offset of
        // exactly 0 be stored.
        if (defaults.objectForKey("timeOut") && defaults.doubleForKey("timeOut") == offset)
            return;
        defaults.setDouble("timeOut", offset);
        defaults.synchronize();
    });
}

void VLUpInfoTool::postInfoWithData(const base::Json& object, const std::string& path)
{
    std::optional<std::string> data = json::JsonString(object);
    if (!data)
        return;
    bool queue = isQueue(path);
    // insert reports false when the path is already in the set. This call then ends, and its data
    // stays in the file for continueQueue or a later upload.
    if (queue && !inFlight().insert(path).second)
        return;
    // The block keeps its own copy of what was posted, since removeCarried compares it with the
    // queue as it stands when the reply arrives.
    statsrequests::postRecord(statBaseUrl(), path, *data, [object, path, queue](bool answered, bool taken) {
        if (!queue)
            return;
        // Released before continueQueue, whose next upload would otherwise be turned away, and
        // released after a failure too, so that a later call can try again.
        inFlight().erase(path);
        // A failed or refused report leaves the file as it is and starts no new attempt from here.
        if (!answered || !taken)
            return;
        removeCarried(path, object);
        continueQueue(path);
    });
}
