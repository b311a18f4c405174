/*
 * Reads the clock when a run or a page view starts and ends, adds the times to a record from
 * getDeviceInfo and stores it in the cached queues, from where VLUpInfoTool uploads it. Page
 * events are appended to a list, while a run's record replaces what its file held. The times live
 * on the shared instance, so one page is timed at once and each end call relies on the start call
 * before it.
 */
#include "core/stats/VLCollocInfoTool.h"

#include "core/stats/HNPStatisticsCacheTool.h"
#include "core/stats/VLUpInfoTool.h"
#include "core/stats/getDeviceInfo.h"

#include "base/Dates.h"
#include "base/Singleton.h"

namespace {

uint64_t elapsed(uint64_t from, uint64_t to)
{
    // The clock may be set back between two readings, and unsigned subtraction would then wrap to
    // a huge number: from 5000 to 4000 gives 0.
    return to >= from ? to - from : 0;
}

base::Json firstEvent(base::Json record)
{
    auto list = record.find("list");
    // The caller adds its own keys to the result, so an empty object stands in for a missing
    // event.
    if (list == record.end() || !list->is_array() || list->empty())
        return base::Json::object();
    return (*list)[0];
}

} // namespace

VLCollocInfoTool& VLCollocInfoTool::defaultManager()
{
    return base::Singleton<VLCollocInfoTool>::instance();
}

uint64_t VLCollocInfoTool::nowMilliseconds()
{
    double seconds = base::secondsSince1970();
    // Fractions of a millisecond are cut off: 1.2345 seconds gives 1234.
    return seconds > 0 ? static_cast<uint64_t>(seconds * 1000) : 0;
}

void VLCollocInfoTool::enterApp()
{
    startAppTime = nowMilliseconds();
}

void VLCollocInfoTool::terminateApp()
{
    terminateAppTime = nowMilliseconds();
    // Without an earlier enterApp the start is still 0, and the stay would count from 1970.
    appStayTime = elapsed(startAppTime, terminateAppTime);
    base::Json record = getDeviceInfo::defaultManager().collectInfo();
    record["open_time"] = startAppTime;
    record["stay_time"] = appStayTime;
    record["leave_time"] = terminateAppTime;
    cacheEventInfo(base::Json::array({std::move(record)}));
}

void VLCollocInfoTool::starLogPageView(const std::string&)
{
    startTime = nowMilliseconds();
}

void VLCollocInfoTool::endLogPageView(const std::string& pageName)
{
    endTime = nowMilliseconds();
    stayTime = elapsed(startTime, endTime);
    base::Json event = firstEvent(getDeviceInfo::defaultManager().collectEventInfoWithEventName(pageName));
    event["open_time"] = startTime;
    event["leave_time"] = endTime;
    event["stay_time"] = stayTime;
    event["point_add"] = 10;
    cacheInfoWithEventDic(event);
}

void VLCollocInfoTool::cacheInfoWithEventDic(const base::Json& eventDic)
{
    cacheInfoWithEvent({}, eventDic);
}

void VLCollocInfoTool::cacheInfoWithEvent(const std::string&, const base::Json& infoDic)
{
    auto& cache = HNPStatisticsCacheTool::sharedManagerWithFileName(VLUpInfoTool::kEventData);
    base::Json queue = cache.query().value_or(base::Json::object());
    if (!queue.is_object())
        queue = base::Json::object();
    // Indexing creates a missing "list" as null, which the next test turns into an array. The
    // reference points into the queue, so the append below changes the queue itself.
    base::Json& list = queue["list"];
    if (!list.is_array())
        list = base::Json::array();
    list.push_back(infoDic);
    // Saved before the upload is requested, because the upload reads the queue back from the file.
    cache.save(queue);
    if (VLUpInfoTool::shouldUploadEvents(queue))
        VLUpInfoTool::postInfoWithType(2);
}

void VLCollocInfoTool::cacheEventInfo(const base::Json& array)
{
    HNPStatisticsCacheTool::sharedManagerWithFileName(VLUpInfoTool::kTimeData).save(array);
    VLUpInfoTool::postInfoWithType(3);
}

void VLCollocInfoTool::collectInfoWithEventName(const std::string& eventName)
{
    cacheInfoWithEventDic(
        firstEvent(getDeviceInfo::defaultManager().collectEventInfoWithEventName(eventName)));
}
