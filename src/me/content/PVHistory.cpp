/*
 * Keeps the browse history of posts and channels as one JSON list in an archive in the documents
 * folder. Nothing is cached in memory: adding or looking up an entry starts by reading the whole
 * list through getPVHistors, and addPVLog writes the whole list back through saveLog. Two entries
 * count as the same page when both id and kind agree, and that test drives both lookup and the
 * move to the front on a repeat visit.
 */
#include "me/public/PVHistory.h"

#include "core/store/ArchiverAndUnarchiver.h"
#include "core/util/TimeUtil.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"

namespace {

std::string storePath()
{
    return base::documentsFolder() + "/" + PVHistory::kFileName;
}

// The time is taken when the entry is built, so build it at the moment of the visit. sameEntry
// ignores title and time, so a renamed page still matches its older entry.
base::Json makeLog(base::Json id, const std::string& title, const char* kind)
{
    return {
        {"id", std::move(id)}, {"title", title}, {"kind", kind}, {"time", TimeUtil::getCurrentTimestamp()}};
}

// An id is usable when it is a number or a text; anything else never matches.
bool idOf(const base::Json& entry, long long& id)
{
    const base::Json* value = base::find(entry, "id");
    if (!value || !(value->is_number() || value->is_string()))
        return false;
    // Numbers and texts go through the same conversion, so ids are compared as integers whichever
    // way they were stored.
    id = base::longLongValue(*value);
    return true;
}

} // namespace

base::Json PVHistory::getPostLog(long long postId, const std::string& title)
{
    return makeLog(postId, title, kPostKind);
}

base::Json PVHistory::getPindaoLog(long long pindaoId, const std::string& title)
{
    return makeLog(pindaoId, title, kPindaoKind);
}

base::Json PVHistory::getPVHistors()
{
    auto stored = base::KeyedArchive::unarchiveObjectWithFile(storePath(), kRootKey);
    // A missing archive and one whose root is not an array both read as an empty history, so
    // callers can iterate the result without a check.
    if (!stored || !stored->is_array())
        return base::Json::array();
    return std::move(*stored);
}

bool PVHistory::saveLog(const base::Json& list)
{
    return ArchiverAndUnarchiver().archiverPath(storePath(), list, kRootKey);
}

bool PVHistory::sameEntry(const base::Json& a, const base::Json& b)
{
    if (!a.is_object() || !b.is_object())
        return false;
    long long idA = 0;
    long long idB = 0;
    const base::Json* kindA = base::find(a, "kind");
    const base::Json* kindB = base::find(b, "kind");
    if (!idOf(a, idA) || !idOf(b, idB) || !kindA || !kindB || !kindA->is_string() || !kindB->is_string())
        return false;
    // The kind matters because posts and channels may share a number: post 7 and channel 7 are two
    // entries.
    return idA == idB && kindA->get<std::string>() == kindB->get<std::string>();
}

bool PVHistory::delMutiSaveLog(base::Json& list, const base::Json& entry)
{
    if (!list.is_array() || !entry.is_object())
        return false;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (sameEntry(*it, entry)) {
            // erase invalidates the iterator, so the loop must end here. Only the first match
            // goes.
            list.erase(it);
            return true;
        }
    }
    return false;
}

bool PVHistory::addPVLog(const base::Json& entry)
{
    if (!entry.is_object())
        return false;
    base::Json list = getPVHistors();
    // Removing before inserting keeps one entry per page. With post 7, channel 7, post 3 stored,
    // adding post 3 gives post 3, post 7, channel 7. An entry without a usable id or kind matches
    // nothing and is simply added.
    delMutiSaveLog(list, entry);
    list.insert(list.begin(), entry);
    saveLog(list);
    return true;
}

bool PVHistory::hasPVLog(const base::Json& entry)
{
    if (!entry.is_object())
        return false;
    for (const auto& stored : getPVHistors())
        if (sameEntry(stored, entry))
            return true;
    return false;
}

bool PVHistory::isPostPV(const base::Json& entry)
{
    return base::stringValue(entry, "kind") == kPostKind;
}

bool PVHistory::isPindaoPV(const base::Json& entry)
{
    return base::stringValue(entry, "kind") == kPindaoKind;
}

void PVHistory::deleteAllPVHistories()
{
    base::removeItem(storePath());
}
