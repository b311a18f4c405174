#pragma once

#include "base/Files.h"
#include "base/Json.h"
#include "base/JsonValue.h"

#include <string>

namespace velmora::test {

// The secret a sample member renews its session with ("safe_md5"), as the sample community holds it;
// "" for a member it does not know. The secrets are random, so a test reads them rather than guess.
inline std::string sampleSafe(const std::string& uid)
{
    const auto text = base::readFile(VELMORA_SOURCE_DIR "/resources/sample/members.json");
    const auto members = text ? base::parseJson(*text) : std::nullopt;
    const base::Json* list = members ? base::find(*members, "members") : nullptr;
    if (list && list->is_array())
        for (const auto& member : *list)
            if (base::stringValue(member, "phone_uid") == uid)
                return base::stringValue(member, "safe_md5");
    return "";
}

} // namespace velmora::test
