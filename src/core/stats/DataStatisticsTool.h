#pragma once

#include "base/Json.h"

#include <string>

// Reports single statistics records directly, without a queue.
class DataStatisticsTool {
public:
    // A reply removes the user default "deviceInfoModelDict"; failures are ignored.
    static void postInfoWithData(const base::Json& object, const std::string& path);
    // 0 the service clock (answer ignored), 1 a device record, 2 an event record with the empty name.
    // kept-uncalled: the older uploads by type; the statistics upload through VLUpInfoTool
    static void postInfoWithType(int type);
    static void getNowTimeWithUrl(const std::string& path);
};
