/*
 * Keeps a viewing history in the user defaults, latest entry first, with the two get…Log methods
 * building the entries that addPVLog() stores.
 */
#include "me/public/PVHistory.h"

#include "base/Clock.h"
#include "base/JsonValue.h"
#include "base/UserDefaults.h"

base::Json PVHistory::getPostLog(long long postId, const std::string& title)
{
    return {{"id", postId}, {"title", title}, {"kind", "话题"},
        {"time", static_cast<long long>(base::clock().wallTime())}};
}

base::Json PVHistory::getPindaoLog(long long pindaoId, const std::string& title)
{
    return {{"id", pindaoId}, {"title", title}, {"kind", "频道"},
        {"time", static_cast<long long>(base::clock().wallTime())}};
}

base::Json PVHistory::list()
{
    auto stored = base::UserDefaults::standard().arrayForKey(kDefaultsKey);
    return stored ? *stored : base::Json::array();
}

void PVHistory::addPVLog(const base::Json& entry)
{
    if (!entry.is_object())
        return;
    base::Json updated = base::Json::array();
    updated.push_back(entry);
    const std::string id = base::stringValue(entry, "id");
    const std::string kind = base::stringValue(entry, "kind");
    // An older entry goes only when both id and kind match. Adding topic 7 to topic 7, channel 7,
    // topic 3 gives the new topic 7, channel 7, topic 3. Ids are compared as text, so 7 and "7"
    // count as the same.
    for (const auto& old : list()) {
        if (base::stringValue(old, "id") == id && base::stringValue(old, "kind") == kind)
            continue;
        updated.push_back(old);
    }
    auto& defaults = base::UserDefaults::standard();
    defaults.setArray(kDefaultsKey, std::move(updated));
    defaults.synchronize();
}
