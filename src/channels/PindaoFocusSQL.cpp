/*
 * Keeps one archive file per member in the documents folder. Writing takes the record as given;
 * reading returns it only if it is an object with a "list" array, so callers can use that key
 * without checking.
 */
#include "channels/public/PindaoFocusSQL.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"

PindaoFocusSQL& PindaoFocusSQL::sharedManager()
{
    static PindaoFocusSQL shared;
    return shared;
}

std::string PindaoFocusSQL::pathForUid(const std::string& uid)
{
    // Going through a number keeps any other characters of the uid out of the file name.
    return base::documentsFolder() + "/PindaoFocus-" + std::to_string(base::longLongValue(base::Json(uid)));
}

bool PindaoFocusSQL::insertUid(const std::string& uid, const base::Json& list) const
{
    return base::KeyedArchive::archiveRootObject(list, pathForUid(uid), kRootKey);
}

std::optional<base::Json> PindaoFocusSQL::queryListByUid(const std::string& uid) const
{
    std::optional<base::Json> record = base::KeyedArchive::unarchiveObjectWithFile(pathForUid(uid), kRootKey);
    if (!record || !record->is_object())
        return std::nullopt;
    const base::Json* list = base::find(*record, "list");
    if (!list || !list->is_array())
        return std::nullopt;
    return record;
}
