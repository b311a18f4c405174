/*
 * Keeps one JSON record per identity as an archive file in the documents folder. Saving and
 * loading take the same two steps, uid to file name and file name to path, so both reach the same
 * file. The record's shape is tested only by queryListByUid: a record without a "list" array is
 * handed to the archiver all the same, but the query gives nothing for it.
 */
#include "models/followed/PindaoFocusSQL.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "base/Singleton.h"

namespace {

std::string fileNameForUid(const std::string& uid)
{
    // The uid is read as an integer, so "00123" and "123" share the file "PindaoFocus-123".
    return "PindaoFocus-" + std::to_string(base::longLongValue(base::Json(uid)));
}

std::string documentsPath(const std::string& fileName)
{
    return base::documentsFolder() + "/" + fileName;
}

} // namespace

PindaoFocusSQL& PindaoFocusSQL::sharedManager()
{
    return base::Singleton<PindaoFocusSQL>::instance();
}

std::string PindaoFocusSQL::pathForUidForTesting(const std::string& uid)
{
    return documentsPath(fileNameForUid(uid));
}

bool PindaoFocusSQL::insertUid(const std::string& uid, const base::Json& list) const
{
    return archiveListWithDic(list, uid);
}

std::optional<base::Json> PindaoFocusSQL::queryListByUid(const std::string& uid) const
{
    std::optional<base::Json> record = unarchiveListWithUid(uid);
    if (!record || !isRecord(*record))
        return std::nullopt;
    return record;
}

bool PindaoFocusSQL::isFileExist(const std::string& path) const
{
    return base::fileExists(path);
}

bool PindaoFocusSQL::archiveListWithDic(const base::Json& dic, const std::string& uid)
{
    return archiveListWithFileName(dic, fileNameForUid(uid));
}

bool PindaoFocusSQL::archiveListWithFileName(const base::Json& dic, const std::string& fileName)
{
    return base::KeyedArchive::archiveRootObject(dic, documentsPath(fileName), kRootKey);
}

std::optional<base::Json> PindaoFocusSQL::unarchiveListWithUid(const std::string& uid)
{
    return unarchiveListWithFileName(fileNameForUid(uid));
}

std::optional<base::Json> PindaoFocusSQL::unarchiveListWithFileName(const std::string& fileName)
{
    return base::KeyedArchive::unarchiveObjectWithFile(documentsPath(fileName), kRootKey);
}

bool PindaoFocusSQL::isRecord(const base::Json& record)
{
    const base::Json* list = base::find(record, "list");
    // A record without the key gives a null pointer, so that is tested before is_array.
    return list && list->is_array();
}
