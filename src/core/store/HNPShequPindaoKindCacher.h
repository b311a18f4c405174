#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

// The community channel lists by category: one keyed archive per category id,
// "ShequPindaoKindCacher-<id>" in the documents folder, holding the whole list reply.
class HNPShequPindaoKindCacher {
public:
    static HNPShequPindaoKindCacher& sharedManager();

    bool insertKindId(const std::string& kindId, const base::Json& list);
    // The archived reply when its "list" is an array; else nullopt.
    std::optional<base::Json> queryListByKindId(const std::string& kindId);

    static bool archiveListWithDic(const base::Json& dic, const std::string& kindId);
    static std::optional<base::Json> unarchiveListWithKindId(const std::string& kindId);
    // The same for a file name in the documents folder (made safe first).
    static bool archiveListWithDicAndFileName(const base::Json& dic, const std::string& fileName);
    static std::optional<base::Json> unarchiveListWithFileName(const std::string& fileName);

    // "ShequPindaoKindCacher-<id>", safe to join to a folder whatever the id.
    static std::string fileNameForKindId(const std::string& kindId);
};
