/*
 * Builds navigation channels from the server's list and keeps the shown and the removed ones as
 * JSON arrays in two keyed archives. The list helpers return new lists and touch no file, so a
 * caller that edits a list has to archive it for the change to last. The two merge steps load both
 * archives, match channels through sameChannel and write back through the same archive functions.
 * No list stays in memory between calls, so the files are the only state the steps share.
 */
#include "channeladmin/public/NaviPindao.h"

#include "core/store/ArchiverAndUnarchiver.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr const char* kRootKey = "NaviPindaos";

// Joins the prefix and three bundle values with no separator: "3", "2.1" and "7" give the prefix
// followed by "32.17". The prefixes are part of the stored file's name, so changing their spelling
// would leave the saved lists unread.
std::string versioned(const char* prefix)
{
    const auto& bundle = base::Bundle::main();
    return std::string(prefix) + bundle.infoString("app_ver")
        + bundle.infoString("CFBundleShortVersionString") + bundle.infoString("CFBundleVersion");
}

std::string pathOf(const std::string& fileName)
{
    return base::documentsFolder() + "/" + fileName;
}

// Numbers and other plain values become text; null, an object or an array gives nullopt, which
// leaves the item without a name and so equal to no other.
std::optional<std::string> textOf(const base::Json& dict, const char* key)
{
    const base::Json* value = base::find(dict, key);
    if (!value || value->is_null() || value->is_structured())
        return std::nullopt;
    return base::stringValue(*value);
}

bool holds(const NaviPindao::List& list, const NaviPindao& item)
{
    return std::any_of(
        list.begin(), list.end(), [&](const NaviPindao& other) { return other.sameChannel(item); });
}

} // namespace

bool NaviPindao::sameChannel(const NaviPindao& other) const
{
    return ID && name && other.ID && other.name && *ID == *other.ID && *name == *other.name;
}

NaviPindao::List NaviPindao::naviPindaoArrWithArr(const base::Json& list)
{
    List items;
    if (!list.is_array())
        return items;
    for (const auto& dict : list) {
        NaviPindao item;
        // An entry that is not an object still yields an item, with ID "0" and no name.
        item.ID = std::to_string(dict.is_object() ? base::longLongValue(dict, "kind_id") : 0);
        if (dict.is_object())
            item.name = textOf(dict, "kind");
        items.push_back(std::move(item));
    }
    return items;
}

// The test runs one way: {1} against {1, 2} is true, {1, 2} against {1} is false. An empty `a`
// gives true.
bool NaviPindao::isArr(const List& a, const List& b)
{
    return std::all_of(a.begin(), a.end(), [&](const NaviPindao& item) { return holds(b, item); });
}

NaviPindao::List NaviPindao::arr(const List& list, const NaviPindao& item)
{
    List out = list;
    if (!holds(out, item))
        out.push_back(item);
    return out;
}

// An `item` lacking an ID or a name matches nothing, so the list comes back whole.
NaviPindao::List NaviPindao::arrRemove(const List& list, const NaviPindao& item)
{
    List out;
    for (const auto& other : list)
        if (!other.sameChannel(item))
            out.push_back(other);
    return out;
}

std::string NaviPindao::displayListFileName()
{
    return versioned("NaviPindaoDisplyList");
}

std::string NaviPindao::deleteListFileName()
{
    return versioned("NaviPindaoDeleteList");
}

void NaviPindao::archiveDisplayList(const List& list)
{
    archiveListWithNaviPindaoArr(list, displayListFileName());
}

void NaviPindao::archiveDeleteList(const List& list)
{
    archiveListWithNaviPindaoArr(list, deleteListFileName());
}

NaviPindao::List NaviPindao::unarchiverDisplayList()
{
    return unarchiveListWithFileName(displayListFileName());
}

NaviPindao::List NaviPindao::unarchiverDeleteList()
{
    return unarchiveListWithFileName(deleteListFileName());
}

bool NaviPindao::archiveListWithNaviPindaoArr(const List& list, const std::string& fileName)
{
    base::Json items = base::Json::array();
    for (const auto& item : list) {
        base::Json coded = base::Json::object();
        // Unset fields get no key, so reading back keeps them apart from fields that hold empty
        // text.
        if (item.ID)
            coded["ID"] = *item.ID;
        if (item.name)
            coded["name"] = *item.name;
        if (item.status)
            coded["status"] = *item.status;
        items.push_back(std::move(coded));
    }
    return ArchiverAndUnarchiver().archiverPath(pathOf(fileName), items, kRootKey);
}

NaviPindao::List NaviPindao::unarchiveListWithFileName(const std::string& fileName)
{
    List list;
    const auto stored = base::KeyedArchive::unarchiveObjectWithFile(pathOf(fileName), kRootKey);
    if (!stored || !stored->is_array())
        return list;
    for (const auto& coded : *stored) {
        if (!coded.is_object())
            continue;
        NaviPindao item;
        const base::Json* id = base::find(coded, "ID");
        const base::Json* name = base::find(coded, "name");
        const base::Json* status = base::find(coded, "status");
        // A field of another type stays unset instead of failing the whole list.
        if (id && id->is_string())
            item.ID = id->get<std::string>();
        if (name && name->is_string())
            item.name = name->get<std::string>();
        if (status && status->is_string())
            item.status = status->get<std::string>();
        list.push_back(std::move(item));
    }
    return list;
}

void NaviPindao::removeNoExistNaviPindaoWithNaviPindaoArr(const List& server)
{
    List display = unarchiverDisplayList();
    List removed = unarchiverDeleteList();
    // One write per channel dropped, as each goes. The very item goes, so one that names no channel
    // (and so equals nothing) goes too.
    auto drop = [&](List& list, void (*write)(const List&)) {
        // The index moves only past a kept item, because erasing shifts the next one into the same
        // place. With [A, B, C] stored and A and C on the server, B goes at index 1 and C is then
        // tested at index 1. An empty server list empties both stored lists.
        for (size_t i = 0; i < list.size();) {
            if (holds(server, list[i])) {
                ++i;
                continue;
            }
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            write(list);
        }
    };
    drop(display, &archiveDisplayList);
    drop(removed, &archiveDeleteList);
}

void NaviPindao::addNaviPindaoWithNaviPindaoArr(const List& server)
{
    const List display = unarchiverDisplayList();
    // Checking the removed list keeps a channel the member took off from coming back. With 1
    // shown, 2 removed and 1, 2, 3 on the server, only 3 is appended.
    const List removed = unarchiverDeleteList();
    List merged = display;
    bool added = false;
    for (const auto& item : server)
        if (!holds(display, item) && !holds(removed, item)) {
            merged.push_back(item);
            added = true;
        }
    if (added)
        archiveDisplayList(merged);
}
