#include "models/followed/PindaoCacher.h"

#include "models/followed/PindaoFocusSQL.h"

#include "core/app/NotifyNames.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"

#include "base/JsonValue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr const char* kFollowListVersionKey = "pdlist-ver";

// The current identity's record as its file holds it, and what keeps it in step with the service.
struct FollowState {
    FollowState()
    {
        // Tickets of an earlier launch never match this one's.
        static std::uint64_t launches = 0;
        syncEpoch = ++launches << 32;
    }

    std::string uid;
    bool loaded = false;
    // Shared so readers can hold the list without a copy; every write makes a new one.
    std::shared_ptr<const base::Json> record;
    // "kind" and "id" text of every item: isFocused runs for every row of every channel list.
    std::unordered_set<std::string> followed;

    // Changes waiting for the timer's upload.
    long pending = 0;
    base::Timer uploadTimer;
    // Local changes of this process: an upload's answer clears the unsent mark only when none came
    // after it was sent.
    std::uint64_t changes = 0;
    // Moves on every change, upload sent and upload answered: a service list asked for before any of
    // them may lack what the service has not heard of yet.
    std::uint64_t syncEpoch = 0;
    // Answers of requests sent before a reset are dropped.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

FollowState& followState()
{
    return base::Singleton<FollowState>::instance();
}

std::string followKey(const std::string& kind, const std::string& idText)
{
    std::string key;
    key.reserve(kind.size() + 1 + idText.size());
    key.append(kind).push_back('\n');
    key.append(idText);
    return key;
}

// The key of an item that can match a pair: its "kind" is text and it has an "id".
std::optional<std::string> followItemKey(const base::Json& item)
{
    const base::Json* kind = base::find(item, "kind");
    const base::Json* id = base::find(item, "id");
    if (!kind || !kind->is_string() || !id)
        return std::nullopt;
    return followKey(kind->get<std::string>(), base::stringValue(*id));
}

void reindexFollowed(FollowState& s)
{
    s.followed.clear();
    if (!s.record)
        return;
    const base::Json& list = s.record->at("list");
    s.followed.reserve(list.size());
    for (const base::Json& item : list) {
        if (std::optional<std::string> key = followItemKey(item))
            s.followed.insert(std::move(*key));
    }
}

// The state of the identity of the moment, its record read from the file when the identity changed.
FollowState& currentFollowState()
{
    FollowState& s = followState();
    std::string uid = BrintUtil::getUdidStr();
    if (!s.loaded || s.uid != uid) {
        s.uid = std::move(uid);
        s.loaded = true;
        std::optional<base::Json> record = PindaoFocusSQL::sharedManager().queryListByUid(s.uid);
        s.record = record ? std::make_shared<const base::Json>(std::move(*record)) : nullptr;
        reindexFollowed(s);
    }
    return s;
}

base::Json followedListCopy(const FollowState& s)
{
    return s.record ? s.record->at("list") : base::Json::array();
}

bool hasNoNetworkIdentity(const std::string& uid)
{
    return base::longLongValue(base::Json(uid)) == 0;
}

std::string unsentMarkKey(const std::string& uid)
{
    return "PindaoFocusUnsent-" + std::to_string(base::longLongValue(base::Json(uid)));
}

void setUnsentMark(const std::string& uid, bool unsent)
{
    base::UserDefaults& defaults = base::UserDefaults::standard();
    const std::string key = unsentMarkKey(uid);
    if (defaults.boolForKey(key) == unsent)
        return;
    if (unsent)
        defaults.setBool(key, true);
    else
        defaults.removeObject(key);
    defaults.synchronize();
}

bool storeFollowRecord(FollowState& s, base::Json record)
{
    if (!PindaoFocusSQL::sharedManager().insertUid(s.uid, record))
        return false;
    s.record = std::make_shared<const base::Json>(std::move(record));
    reindexFollowed(s);
    return true;
}

base::Json recordWithList(base::Json list)
{
    // Not a braced list, and room for both keys first: a pair with a const key is copied, not moved,
    // when its vector grows, so growing would copy the whole list.
    base::Json record = base::Json::object();
    auto& fields = record.get_ref<base::Json::object_t&>();
    fields.reserve(2);
    fields.emplace_back("list", std::move(list));
    fields.emplace_back("ret", "1");
    return record;
}

// A member's own change: written, then marked unsent until an upload carrying it is acknowledged.
bool commitFollowChange(FollowState& s, base::Json list)
{
    if (!storeFollowRecord(s, recordWithList(std::move(list))))
        return false;
    setUnsentMark(s.uid, true);
    ++s.changes;
    ++s.syncEpoch;
    return true;
}

bool matchesFollowKey(const base::Json& item, const std::string& key)
{
    std::optional<std::string> own = followItemKey(item);
    return own && *own == key;
}

// Removes the first item with `key`; false when there is none.
bool removeFirstFollowed(base::Json& list, const std::string& key)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (matchesFollowKey(*it, key)) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

// Everything by value: the service's list moves its values in instead of copying them twice.
base::Json longFollowItem(base::Json name, std::string kind, base::Json kindID, base::Json imgID,
    std::optional<std::string> desc, PindaoCacher::LongItem more)
{
    base::Json item = base::Json::object();
    // Room for all keys first (a growing vector would copy every pair), and appended rather than
    // looked up: the keys are distinct.
    auto& fields = item.get_ref<base::Json::object_t&>();
    fields.reserve(11);
    fields.emplace_back("id", std::move(kindID));
    fields.emplace_back("kind", std::move(kind));
    fields.emplace_back("title", name.is_null() ? base::Json("") : std::move(name));
    fields.emplace_back("img_id", imgID.is_null() ? base::Json(0) : std::move(imgID));
    fields.emplace_back("desc", std::move(desc).value_or(""));
    fields.emplace_back("top_pindao", more.setTop ? 1 : 0);
    fields.emplace_back("newPostDesc", std::move(more.newPostDesc).value_or(""));
    fields.emplace_back("create_time", std::move(more.creatTime).value_or(base::Json(0)));
    fields.emplace_back("unread_cnt", std::move(more.unread_cnt).value_or(base::Json("")));
    fields.emplace_back("post_num", std::move(more.post_num).value_or(base::Json("")));
    fields.emplace_back("newImageID", std::move(more.newImageId).value_or(base::Json("")));
    return item;
}

// An item of the followed page's list ("lbbs/follow_kind_list") in the record's long form.
base::Json serviceFollowItem(const base::Json& item, long long id)
{
    const base::Json* title = base::find(item, "title");
    std::optional<std::string> desc = base::optionalString(item, "desc");
    PindaoCacher::LongItem more;
    more.setTop = base::intValue(item, "top_pindao") >= 1;
    more.newPostDesc = desc;
    more.creatTime = base::Json(base::longLongValue(item, "create_time"));
    more.unread_cnt = base::Json(base::optionalString(item, "unread_cnt").value_or(""));
    more.post_num = base::Json(base::optionalString(item, "post_num").value_or(""));
    more.newImageId = base::Json(base::optionalString(item, "img_id").value_or(""));
    return longFollowItem(title ? *title : base::Json(), PindaoCacher::kPindaoFocusKind, base::Json(id),
        base::Json(base::longLongValue(item, "img_id")), std::move(desc), std::move(more));
}

// The record as uploaded: an item with a "newImageID" carries it as its "img_id".
base::Json followUploadCopy(const base::Json& record)
{
    base::Json copy = record;
    for (base::Json& item : copy["list"]) {
        const base::Json* newImage = base::find(item, "newImageID");
        if (!newImage)
            continue;
        const bool usable = newImage->is_number()
            || (newImage->is_string() && !newImage->get_ref<const std::string&>().empty());
        if (usable) {
            base::Json image = *newImage; // adding "img_id" may move the item's values
            item["img_id"] = std::move(image);
        }
    }
    return copy;
}

// Whether a service list asked for with `ticket` may replace the record. A stale list is dropped; when
// it is stale because of changes the service may not have, an upload is scheduled.
bool ticketStillGood(const PindaoCacher::ListTicket& ticket)
{
    if (ticket.uid != BrintUtil::getUdidStr())
        return false;
    if (ticket.generation != followState().syncEpoch || PindaoCacher::hasUnsentChange()) {
        PindaoCacher::forceSaveToNetwork();
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<const base::Json> PindaoCacher::sharedPindaoList()
{
    const FollowState& s = currentFollowState();
    if (!s.record)
        return nullptr;
    return std::shared_ptr<const base::Json>(s.record, &s.record->at("list"));
}

std::optional<base::Json> PindaoCacher::getPindaoList()
{
    const FollowState& s = currentFollowState();
    if (!s.record)
        return std::nullopt;
    return s.record->at("list");
}

bool PindaoCacher::isFocused(const std::string& kind, const std::string& kindID)
{
    return currentFollowState().followed.contains(followKey(kind, kindID));
}

bool PindaoCacher::focusPindao(const base::Json& name, const std::string& kind, const base::Json& kindID,
    const base::Json& imgID, const std::optional<std::string>& desc)
{
    if (base::longLongValue(kindID) == 0 || isFocused(kind, base::stringValue(kindID)))
        return false;
    FollowState& s = currentFollowState();
    base::Json list = followedListCopy(s);
    list.push_back(base::Json{
        {"id", kindID}, {"kind", kind}, {"title", name}, {"img_id", imgID}, {"desc", desc.value_or("")}});
    return commitFollowChange(s, std::move(list));
}

bool PindaoCacher::focusPindao(const base::Json& name, const std::optional<std::string>& kind,
    const base::Json& kindID, const base::Json& imgID, const std::optional<std::string>& desc,
    const LongItem& more)
{
    if (kindID.is_null() || base::longLongValue(kindID) == 0)
        return false;
    const std::string itemKind = kind.value_or("");
    FollowState& s = currentFollowState();
    base::Json list = followedListCopy(s);
    removeFirstFollowed(list, followKey(itemKind, base::stringValue(kindID)));
    list.push_back(longFollowItem(name, itemKind, kindID, imgID, desc, more));
    return commitFollowChange(s, std::move(list));
}

bool PindaoCacher::unfocusPindao(const std::string& kind, const std::string& kindId)
{
    FollowState& s = currentFollowState();
    const std::string key = followKey(kind, kindId);
    if (!s.followed.contains(key))
        return false;
    base::Json list = followedListCopy(s);
    return removeFirstFollowed(list, key) && commitFollowChange(s, std::move(list));
}

void PindaoCacher::forceSaveToNetwork()
{
    FollowState& s = followState();
    if (s.pending == 0)
        s.uploadTimer = base::RunLoop::main().schedule(kUploadDelay, false, [] { uploadToNetwork(); });
    ++s.pending;
}

void PindaoCacher::uploadToNetwork()
{
    FollowState& s = currentFollowState();
    if (!s.record || hasNoNetworkIdentity(s.uid) || retOf(*s.record) == 0) {
        // Nothing can be sent for these changes: the next change schedules an upload again.
        s.pending = 0;
        return;
    }
    const base::Json parameters{{"uid", s.uid}, {"list", base::toJsonString(followUploadCopy(*s.record))}};
    s.pending = 0;
    ++s.syncEpoch;
    std::weak_ptr<int> alive = s.alive;
    KRVNetRequest::postJSONWithBaseUrl(
        ApiUrl::v1BaseWithAction(ApiUrl::uploadChannelUrlStr()), "", parameters,
        [alive, uid = s.uid, sentChanges = s.changes](const base::Json& reply) {
            if (alive.expired())
                return;
            FollowState& s = followState();
            ++s.syncEpoch;
            if (retOf(reply) != 0 && s.changes == sentChanges)
                setUnsentMark(uid, false);
            base::NotificationCenter::defaultCenter().post(NotifyNames::kUserLoginStatus);
        },
        [](const net::HttpError&) {});
}

bool PindaoCacher::hasUnsentChange()
{
    return base::UserDefaults::standard().boolForKey(unsentMarkKey(BrintUtil::getUdidStr()));
}

void PindaoCacher::getPindaoListFromNetwork(long ver, Completed completed)
{
    const std::string uid = BrintUtil::getUdidStr();
    if (hasNoNetworkIdentity(uid))
        return;
    std::weak_ptr<int> alive = followState().alive;
    NetRequest::urlStr(
        ApiUrl::synchronizeChannelUrlStr(), base::Json{{"uid", uid}, {"ver", std::to_string(ver)}},
        [alive, ticket = serviceListTicket(), completed = std::move(completed)](const base::Json& reply) {
            if (!alive.expired() && applyDownloadedList(ticket, reply) && completed)
                completed(reply);
        },
        [](const net::HttpError&) {});
}

long PindaoCacher::storedListVersion()
{
    return static_cast<long>(base::longLongValue(
        base::Json(SQLDataBase().queryWithCondition(kFollowListVersionKey).value_or("0"))));
}

bool PindaoCacher::applyDownloadedList(const ListTicket& ticket, const base::Json& reply)
{
    if (retOf(reply) == 0)
        return false;
    if (!ticketStillGood(ticket))
        return true;
    if (base::has(reply, "ver"))
        SQLDataBase().updateValue(base::stringValue(reply, "ver"), kFollowListVersionKey);
    if (base::has(reply, "list")) {
        std::optional<base::Json> record = base::parseJson(base::stringValue(reply, "list"));
        if (record && PindaoFocusSQL::isRecord(*record))
            storeFollowRecord(currentFollowState(), std::move(*record));
    }
    return true;
}

PindaoCacher::ListTicket PindaoCacher::serviceListTicket()
{
    return {BrintUtil::getUdidStr(), followState().syncEpoch};
}

std::optional<long long> PindaoCacher::serviceChannelId(const base::Json& entry)
{
    const base::Json* id = base::find(entry, "id");
    if (!id)
        return std::nullopt;
    long long value = 0;
    if (id->is_number_unsigned()) {
        if (id->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        value = static_cast<long long>(id->get<std::uint64_t>());
    } else if (id->is_number_integer()) {
        value = id->get<long long>();
    } else if (id->is_number_float()) {
        // 2^63: the first value past the range of long long.
        const double number = id->get<double>();
        if (!(number >= 1 && number < 9223372036854775808.0) || std::trunc(number) != number)
            return std::nullopt;
        value = static_cast<long long>(number);
    } else if (id->is_string()) {
        const std::string& text = id->get_ref<const std::string&>();
        const char* end = text.data() + text.size();
        if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())))
            return std::nullopt;
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (error != std::errc() || stop != end)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (value <= 0)
        return std::nullopt;
    return value;
}

bool PindaoCacher::isUsableServiceList(const base::Json& list)
{
    return list.is_array()
        && (list.empty() || std::any_of(list.begin(), list.end(), [](const base::Json& entry) {
               return serviceChannelId(entry).has_value();
           }));
}

bool PindaoCacher::applyServiceList(const ListTicket& ticket, const base::Json& list)
{
    // A broken list is a failed download: it must not stand for "nothing followed" and be uploaded.
    if (!isUsableServiceList(list) || !ticketStillGood(ticket))
        return false;
    FollowState& s = currentFollowState();
    base::Json merged = base::Json::array();
    merged.get_ref<base::Json::array_t&>().reserve(
        list.size() + (s.record ? s.record->at("list").size() : 0));
    if (s.record) {
        for (const base::Json& item : s.record->at("list")) {
            const base::Json* kind = base::find(item, "kind");
            if (!kind || !kind->is_string() || kind->get_ref<const std::string&>() != kPindaoFocusKind)
                merged.push_back(item);
        }
    }
    // A channel listed twice keeps its last entry, as a second long follow would.
    std::vector<base::Json> items;
    items.reserve(list.size());
    std::unordered_map<long long, std::size_t> slots;
    for (const base::Json& entry : list) {
        const std::optional<long long> id = serviceChannelId(entry);
        if (!id)
            continue;
        auto [slot, added] = slots.try_emplace(*id, items.size());
        if (!added) {
            items[slot->second] = nullptr;
            slot->second = items.size();
        }
        items.push_back(serviceFollowItem(entry, *id));
    }
    for (base::Json& item : items) {
        if (!item.is_null())
            merged.push_back(std::move(item));
    }
    return storeFollowRecord(s, recordWithList(std::move(merged)));
}

std::vector<std::size_t> PindaoCacher::displayOrder(const base::Json& list)
{
    if (!list.is_array())
        return {};
    struct Key {
        bool pinned;
        long long time;
    };
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (const base::Json& item : list)
        keys.push_back({base::intValue(item, "top_pindao") >= 1, base::longLongValue(item, "create_time")});
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        if (keys[a].pinned != keys[b].pinned)
            return keys[a].pinned;
        return keys[a].time > keys[b].time;
    });
    return order;
}

void PindaoCacher::resetForTesting()
{
    base::Singleton<FollowState>::reset();
}
