#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

// The usage collector: how long each screen stayed visible and each run of the application lasted,
// in milliseconds since 1970, queued for the statistics service. Main thread only.
class VLCollocInfoTool {
public:
    static VLCollocInfoTool& defaultManager();

    uint64_t startAppTime = 0;
    uint64_t terminateAppTime = 0;
    uint64_t appStayTime = 0;
    uint64_t startTime = 0;
    uint64_t endTime = 0;
    uint64_t stayTime = 0;
    uint64_t timeOut = 0;

    void enterApp();
    // Replaces the use record by this run's and uploads it.
    void terminateApp();
    void starLogPageView(const std::string& pageName);
    // Queues a page-view event: open, leave and stay times, "point_add" 10.
    void endLogPageView(const std::string& pageName);

    // Queues the event object; uploads the queue on "WIFI" or once it holds 3 or more.
    static void cacheInfoWithEventDic(const base::Json& eventDic);
    static void cacheInfoWithEvent(const std::string& eventName, const base::Json& infoDic);
    // Replaces the use record queue by the array and uploads it.
    static void cacheEventInfo(const base::Json& array);
    // kept-uncalled: an event built and queued by name; no event of ours is queued by name yet
    static void collectInfoWithEventName(const std::string& eventName);

    // The main loop's clock in whole milliseconds since 1970.
    static uint64_t nowMilliseconds();
};
