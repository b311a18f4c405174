#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// The share counters: how often each outside service was shared to, kept as decimal texts in the
// keyed archive "HNPShareCacherCount" of the documents folder, sent to the service with every
// share; what the service took is taken off them.
class HNPShareCacher {
public:
    static constexpr const char* kFileName = "HNPShareCacherCount";

    static HNPShareCacher& sharedManager();

    // Counts one share of the sharing client's type (22, 23, 24, 6, 1 or -1); other types are ignored.
    void insertList(long type);

    // Sends the counters ("app/update_app_count", "str" = their JSON text) unless an upload is on its
    // way; a reply with a non-zero "ret" takes off what it carried (shares counted meanwhile go next),
    // anything else keeps them for the next share.
    static void upToNetwork();
    // Writes the counters, then uploads them when any is at least 1.
    static bool archiveListWithDic(const base::Json& dic);
    static std::optional<base::Json> unarchiveListWithFileName(const std::string& fileName);

    // The counter key of a share type; nullopt for a type that is not counted.
    static std::optional<std::string> keyForType(long type);
    // The six counters at "0".
    static base::Json zeroCounters();
};
