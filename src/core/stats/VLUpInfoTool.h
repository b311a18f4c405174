#pragma once

#include "base/Json.h"

#include <string>

// Uploads the statistics queues and fetches the statistics service's clock. Reports are form POSTs
// to the statistics base plus a path with the single field "data", the JSON text of the report.
// Events leave their queue only when an upload that carried them succeeded ("ret" 1 or more); one
// upload per queue is in flight at a time, and the events queued meanwhile follow once it ends.
class VLUpInfoTool {
public:
    static constexpr const char* kGetTime = "/stat/get_time";
    static constexpr const char* kDeviceApp = "/stat/device_app";
    static constexpr const char* kEventData = "/stat/event_data";
    static constexpr const char* kTimeData = "/stat/time_data";

    // "http://<stat host>" of the bundle's "VelmoraServices".
    static std::string statBaseUrl();

    // 0 the service clock, 1 a new device record, 2 the event queue, 3 the use record; else nothing.
    static void postInfoWithType(int type);
    // Stores the service clock minus the device clock, in seconds, as the user default "timeOut".
    static void getNowTimeWithUrl(const std::string& path);
    // Reports the object; a successful report of a queue removes from it what it carried.
    static void postInfoWithData(const base::Json& object, const std::string& path);

    // Whether the upload rule holds for the event queue: on "WIFI", or with 3 or more events.
    static bool shouldUploadEvents(const base::Json& queue);
};
