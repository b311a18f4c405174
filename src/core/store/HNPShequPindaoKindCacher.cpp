/*
 * Caches one list reply per category, each in an archive file of its own. Inserting and querying
 * both turn the category id into a file name and then a path, so they meet at the same file.
 * Replies are stored as given, and their shape is checked when they are read back.
 */
#include "core/store/HNPShequPindaoKindCacher.h"

#include "base/Files.h"
#include "base/KeyedArchive.h"
#include "base/Singleton.h"

namespace {

// Both the prefix of the file names and the root key inside each archive; with another value, the
// archives already written would no longer be found.
constexpr const char* kRootKey = "ShequPindaoKindCacher";

std::string pathFor(const std::string& fileName)
{
    return base::documentsFolder() + "/" + base::safeFileName(fileName);
}

} // namespace

HNPShequPindaoKindCacher& HNPShequPindaoKindCacher::sharedManager()
{
    return base::Singleton<HNPShequPindaoKindCacher>::instance();
}

std::string HNPShequPindaoKindCacher::fileNameForKindId(const std::string& kindId)
{
    // The id comes from the service: it must not lead out of the documents folder.
    return base::safeFileName(std::string(kRootKey) + "-" + kindId);
}

bool HNPShequPindaoKindCacher::insertKindId(const std::string& kindId, const base::Json& list)
{
    return archiveListWithDic(list, kindId);
}

std::optional<base::Json> HNPShequPindaoKindCacher::queryListByKindId(const std::string& kindId)
{
    return unarchiveListWithKindId(kindId);
}

bool HNPShequPindaoKindCacher::archiveListWithDic(const base::Json& dic, const std::string& kindId)
{
    return archiveListWithDicAndFileName(dic, fileNameForKindId(kindId));
}

std::optional<base::Json> HNPShequPindaoKindCacher::unarchiveListWithKindId(const std::string& kindId)
{
    std::optional<base::Json> reply = unarchiveListWithFileName(fileNameForKindId(kindId));
    if (!reply || !reply->is_object())
        return std::nullopt;
    // An empty "list" array passes, so a category known to have no channels differs from one not
    // cached; a missing or non-array "list" counts as not cached.
    auto list = reply->find("list");
    if (list == reply->end() || !list->is_array())
        return std::nullopt;
    return reply;
}

bool HNPShequPindaoKindCacher::archiveListWithDicAndFileName(
    const base::Json& dic, const std::string& fileName)
{
    // The root key is the same in every file, so categories are told apart by file name alone.
    return base::KeyedArchive::archiveRootObject(dic, pathFor(fileName), kRootKey);
}

std::optional<base::Json> HNPShequPindaoKindCacher::unarchiveListWithFileName(const std::string& fileName)
{
    return base::KeyedArchive::unarchiveObjectWithFile(pathFor(fileName), kRootKey);
}
