#include "messaging/public/HNPMsgCacher.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/SaturatingSum.h"
#include "base/Singleton.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"
#include "messaging/unread/NotifyCenter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {
constexpr const char* kRootKey = "HNPMsgCacher";

int32_t count(const base::Json& record, const char* key)
{
    if (!record.is_object() || !record.contains(key))
        return 0;
    return static_cast<int32_t>(base::intValue(record[key]));
}
} // namespace

std::string HNPMsgCacher::fileNameForCurrentMember()
{
    return "HNPMsgCacher-" + QuilTools::getUidStr();
}

std::optional<base::Json> HNPMsgCacher::unarchiveListWithFileName(const std::string& fileName)
{
    auto value = base::KeyedArchive::unarchiveObjectWithFile(
        base::documentsFolder() + "/" + base::safeFileName(fileName), kRootKey);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

std::optional<base::Json> HNPMsgCacher::unarchiveList()
{
    return unarchiveListWithFileName(fileNameForCurrentMember());
}

void HNPMsgCacher::archiveListWithDic(const base::Json& record, const std::string& fileName)
{
    base::KeyedArchive::archiveRootObject(
        record, base::documentsFolder() + "/" + base::safeFileName(fileName), kRootKey);
}

void HNPMsgCacher::archiveListWithDic(const base::Json& record)
{
    archiveListWithDic(record, fileNameForCurrentMember());
}

void HNPMsgCacher::updateMsgWithDic(const base::Json& reply)
{
    base::Json old = unarchiveList().value_or(base::Json::object());
    int32_t freq = count(reply, "freq_cnt");
    base::Json record = base::Json::object();
    for (const char* key : {"umsg_cnt", "reply_cnt", "praise_cnt"})
        record[key] = base::saturatingSum({count(reply, key), count(old, key)});
    record["count"]
        = reply.is_object() && reply.contains("count") ? count(reply, "count") : count(old, "count");
    record["freq_cnt"] = freq >= 1 ? freq : 0;
    archiveListWithDic(record);
    base::NotificationCenter::defaultCenter().post(NotifyCenter::userMsgStatusKey());
}

bool HNPMsgCacher::isShowRedLabel()
{
    if (!BrintUtil::isLogined())
        return false;
    base::Json record = unarchiveList().value_or(base::Json::object());
    const int32_t sum = base::saturatingSum({std::max(count(record, "umsg_cnt"), 0), count(record, "count"),
        count(record, "praise_cnt"), count(record, "reply_cnt")});
    return sum > 0;
}

HNPMsgCacher& HNPMsgCacher::sharedManager()
{
    return base::Singleton<HNPMsgCacher>::instance();
}

std::optional<base::Json> HNPMsgCacher::queryDic() const
{
    return unarchiveList();
}

void HNPMsgCacher::removeCatchWithKey(const std::string& key)
{
    auto record = unarchiveList();
    if (!record)
        return;
    (*record)[key] = 0;
    archiveListWithDic(*record);
    base::NotificationCenter::defaultCenter().post(NotifyCenter::userMsgStatusKey());
}

void HNPMsgCacher::subChatMsgCatch(int64_t n)
{
    auto record = unarchiveList();
    if (!record)
        return;
    // n is the service's count: its negation may not exist.
    const long long taken
        = n == std::numeric_limits<int64_t>::min() ? std::numeric_limits<long long>::max() : -n;
    (*record)[kChatKey] = std::max(base::saturatingSum({count(*record, kChatKey), taken}), 0);
    archiveListWithDic(*record);
    base::NotificationCenter::defaultCenter().post(NotifyCenter::userMsgStatusKey());
}

void HNPMsgCacher::removeAllMsgWithUid(const std::string& uid)
{
    const base::Json zeros
        = {{kChatKey, 0}, {kCommentKey, 0}, {kPraiseKey, 0}, {kWalletKey, 0}, {kFriendRequestKey, 0}};
    archiveListWithDic(zeros, uid.size() < 2 ? fileNameForCurrentMember() : "HNPMsgCacher-" + uid);
    base::NotificationCenter::defaultCenter().post(NotifyCenter::userMsgStatusKey());
}

int32_t HNPMsgCacher::getCommentMsgCatch()
{
    return count(unarchiveList().value_or(base::Json::object()), kCommentKey);
}

int32_t HNPMsgCacher::getPrizeMsgCatch()
{
    return count(unarchiveList().value_or(base::Json::object()), kPraiseKey);
}

int32_t HNPMsgCacher::getWalletMsgCatch()
{
    return count(unarchiveList().value_or(base::Json::object()), kWalletKey);
}

int32_t HNPMsgCacher::getAllFrientRequest()
{
    return count(unarchiveList().value_or(base::Json::object()), kFriendRequestKey);
}
