/*
 * Turns one JSON object from a reply's list into a typed record for the friends pages. Each
 * fromJson answers nullopt for an item that is not an object and otherwise fills its record key by
 * key, so a missing key costs one field and not the whole row. The parsers share two small helpers
 * and keep no state between calls.
 */
#include "social/friends/MemberRecords.h"

#include "base/JsonValue.h"

namespace members {

namespace {

// Folds a missing key and a JSON null into the same empty text, so a caller cannot tell the two
// apart.
std::string textOf(const base::Json& item, const char* key)
{
    const base::Json* value = base::find(item, key);
    return value && !value->is_null() ? base::stringValue(*value) : "";
}

// True only when the key is there and holds null. A missing key gives false, and the isNew test
// depends on that difference.
bool isNullAt(const base::Json& item, const char* key)
{
    const base::Json* value = base::find(item, key);
    return value && value->is_null();
}

} // namespace

std::optional<FriendMember> FriendMember::fromJson(const base::Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    FriendMember member;
    member.name = textOf(item, "name");
    member.uid = base::longLongValue(item, "uid");
    member.txId = base::longLongValue(item, "tx_id");
    // An item with neither key counts as new, and so does one where only "nf_new" is null; it
    // takes both nulls together to clear the mark.
    member.isNew = !(isNullAt(item, "nf_new") && isNullAt(item, "gf_new"));
    return member;
}

std::optional<FriendRequest> FriendRequest::fromJson(const base::Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    FriendRequest request;
    request.userName = textOf(item, "user_name");
    request.time = base::longLongValue(item, "time");
    request.txId = base::longLongValue(item, "tx_id");
    request.flag = base::longLongValue(item, "flag");
    request.mfId = textOf(item, "mf_id");
    return request;
}

std::optional<NearbyUser> NearbyUser::fromJson(const base::Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    NearbyUser user;
    user.name = textOf(item, "name");
    // Kept as raw JSON, because the cell hands it on unconverted to be turned into words.
    if (const base::Json* distance = base::find(item, "distance"))
        user.distance = *distance;
    user.updateTime = base::longLongValue(item, "update_time");
    user.txId = base::longLongValue(item, "tx_id");
    user.uid = base::longLongValue(item, "uid");
    return user;
}

std::optional<RecommendedUser> RecommendedUser::fromJson(const base::Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    RecommendedUser user;
    user.name = textOf(item, "name");
    user.txId = base::longLongValue(item, "tx_id");
    user.uid = textOf(item, "uid");
    // "dynamic" is a string that itself holds JSON text, so it is parsed a second time. A nested
    // object is not a string and leaves the title empty, as does text that fails to parse.
    if (const base::Json* dynamic = base::find(item, "dynamic"); dynamic && dynamic->is_string())
        if (auto parsed = base::parseJson(dynamic->get<std::string>()); parsed && parsed->is_object())
            user.dynamicTitle = textOf(*parsed, "title");
    return user;
}

std::optional<SearchedUser> SearchedUser::fromJson(const base::Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    SearchedUser user;
    user.name = textOf(item, "name");
    if (const base::Json* time = base::find(item, "save_time"))
        user.saveTime = *time;
    user.txId = base::longLongValue(item, "tx_id");
    user.uid = textOf(item, "uid");
    return user;
}

} // namespace members
