/*
 * Keeps the list of channels the current member follows, as one record in PindaoFocusSQL. Each
 * change reads the whole list, alters that copy and writes all of it back through store, so two
 * changes must not overlap. Kind and id together identify an entry. Following appends at the end:
 * the short form refuses a channel already in the list, the long form replaces it.
 */
#include "channels/public/PindaoCacher.h"

#include "channels/public/PindaoFocusSQL.h"

#include "core/util/BrintUtil.h"

#include "base/JsonValue.h"

// A first version: the record operations straight on the file. Keeping in step with the service
// comes with the sync.

namespace {

bool matches(const base::Json& item, const std::string& kind, const std::string& id)
{
    // Both parts must agree, so id "5" of one kind is not taken for "5" of another. An entry
    // without a text "kind" or without an "id" matches nothing.
    const base::Json* itemKind = base::find(item, "kind");
    return itemKind && itemKind->is_string() && itemKind->get<std::string>() == kind && base::find(item, "id")
        && base::stringValue(item, "id") == id;
}

base::Json currentList()
{
    std::optional<base::Json> list = PindaoCacher::getPindaoList();
    // No record yet counts as an empty array, so the first follow has something to append to.
    return list ? *list : base::Json::array();
}

void store(base::Json list)
{
    // The list is wrapped in an object because queryListByUid rejects a record that isn't one or
    // has no "list" array.
    PindaoFocusSQL::sharedManager().insertUid(
        BrintUtil::getUdidStr(), base::Json{{"list", std::move(list)}, {"ret", "1"}});
}

} // namespace

std::optional<base::Json> PindaoCacher::getPindaoList()
{
    std::optional<base::Json> record
        = PindaoFocusSQL::sharedManager().queryListByUid(BrintUtil::getUdidStr());
    if (!record)
        return std::nullopt;
    // The query has already checked that "list" is there and is an array.
    return (*record)["list"];
}

bool PindaoCacher::isFocused(const std::string& kind, const std::string& kindID)
{
    std::optional<base::Json> list = getPindaoList();
    if (!list)
        return false;
    for (const auto& item : *list) {
        if (matches(item, kind, kindID))
            return true;
    }
    return false;
}

bool PindaoCacher::isFocused(const std::string& kind, const base::Json& kindID)
{
    return kindID.is_string() && isFocused(kind, kindID.get<std::string>());
}

bool PindaoCacher::focusPindao(const base::Json& name, const std::string& kind, const base::Json& kindID,
    const base::Json& imgID, const std::optional<std::string>& desc)
{
    // An id of zero and a channel already followed both give false and leave the stored list as it
    // was.
    if (base::longLongValue(kindID) == 0 || isFocused(kind, base::stringValue(kindID)))
        return false;
    base::Json list = currentList();
    list.push_back(base::Json{
        {"id", kindID}, {"kind", kind}, {"title", name}, {"img_id", imgID}, {"desc", desc.value_or("")}});
    store(std::move(list));
    return true;
}

bool PindaoCacher::focusPindao(const base::Json& name, const std::optional<std::string>& kind,
    const base::Json& kindID, const base::Json& imgID, const std::optional<std::string>& desc,
    const LongItem& more)
{
    if (kindID.is_null() || base::longLongValue(kindID) == 0)
        return false;
    const std::string itemKind = kind.value_or("");
    // Removing the old entry first turns a repeated follow into an update: [A, B] followed again
    // with A becomes [B, A], with the new values in A.
    unfocusPindao(itemKind, base::stringValue(kindID));
    base::Json item = base::Json::object();
    item["id"] = kindID;
    item["kind"] = itemKind;
    // Null or absent values get defaults from here on, so each entry written by this form has the
    // same keys.
    item["title"] = name.is_null() ? base::Json("") : name;
    item["img_id"] = imgID.is_null() ? base::Json(0) : imgID;
    item["desc"] = desc.value_or("");
    item["top_pindao"] = more.setTop ? 1 : 0;
    item["newPostDesc"] = more.newPostDesc.value_or("");
    item["create_time"] = more.creatTime.value_or(base::Json(0));
    item["unread_cnt"] = more.unread_cnt.value_or(base::Json(""));
    item["post_num"] = more.post_num.value_or(base::Json(""));
    item["newImageID"] = more.newImageId.value_or(base::Json(""));
    // Read only after the removal above has been stored; a list read earlier would bring the old
    // entry back.
    base::Json list = currentList();
    list.push_back(std::move(item));
    store(std::move(list));
    return true;
}

bool PindaoCacher::unfocusPindao(const std::string& kind, const base::Json& kindId)
{
    return kindId.is_string() && unfocusPindao(kind, kindId.get<std::string>());
}

bool PindaoCacher::unfocusPindao(const std::string& kind, const std::string& kindId)
{
    std::optional<base::Json> list = getPindaoList();
    if (!list || list->empty())
        return false;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (matches(*it, kind, kindId)) {
            // Erasing invalidates the iterator, so the loop ends here, with only the first match
            // removed.
            list->erase(it);
            store(std::move(*list));
            return true;
        }
    }
    return false;
}

void PindaoCacher::forceSaveToNetwork()
{
}

void PindaoCacher::uploadToNetwork()
{
}

bool PindaoCacher::hasUnsentChange()
{
    return false;
}

void PindaoCacher::getPindaoListFromNetwork(long, Completed)
{
}

PindaoCacher::ListTicket PindaoCacher::serviceListTicket()
{
    return {BrintUtil::getUdidStr(), 0};
}

bool PindaoCacher::applyServiceList(const ListTicket&, const base::Json&)
{
    return false;
}

void PindaoCacher::resetForTesting()
{
}
