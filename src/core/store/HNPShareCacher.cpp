#include "core/store/HNPShareCacher.h"
#include "core/net/ReplyMessage.h"

#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "base/Singleton.h"

#include <memory>
#include <utility>

namespace {

constexpr std::pair<long, const char*> kCounters[] = {
    {22, "wx_share"},
    {23, "wx_moments_share"},
    {24, "qq_share"},
    {6, "qq_zone_share"},
    {1, "wb_share"},
    {-1, "push_count"},
};

std::string pathFor(const std::string& fileName)
{
    return base::documentsFolder() + "/" + base::safeFileName(fileName);
}

// The counters of the upload on its way, alive exactly as long as its completion: one upload at a
// time, so that its answer takes off what it carried and nothing else.
std::weak_ptr<const base::Json>& uploading()
{
    static std::weak_ptr<const base::Json> counters;
    return counters;
}

// `now` less what an answered upload carried, never below zero.
base::Json subtract(const base::Json& now, const base::Json& sent)
{
    base::Json rest = now;
    for (const auto& [key, carried] : sent.items()) {
        if (!rest.contains(key))
            continue;
        long long left = base::longLongValue(rest[key]) - base::longLongValue(carried);
        rest[key] = std::to_string(left > 0 ? left : 0);
    }
    return rest;
}

} // namespace

HNPShareCacher& HNPShareCacher::sharedManager()
{
    return base::Singleton<HNPShareCacher>::instance();
}

std::optional<std::string> HNPShareCacher::keyForType(long type)
{
    for (const auto& [counted, key] : kCounters) {
        if (counted == type)
            return key;
    }
    return std::nullopt;
}

base::Json HNPShareCacher::zeroCounters()
{
    base::Json counters = base::Json::object();
    for (const auto& [type, key] : kCounters)
        counters[key] = "0";
    return counters;
}

void HNPShareCacher::insertList(long type)
{
    std::optional<std::string> key = keyForType(type);
    if (!key)
        return;
    if (!base::fileExists(pathFor(kFileName)))
        archiveListWithDic(zeroCounters());
    base::Json counters = unarchiveListWithFileName(kFileName).value_or(base::Json());
    if (!counters.is_object())
        counters = zeroCounters();
    counters[*key] = std::to_string(base::longLongValue(counters, *key) + 1);
    archiveListWithDic(counters);
}

void HNPShareCacher::upToNetwork()
{
    if (!uploading().expired())
        return;
    std::optional<base::Json> counters = unarchiveListWithFileName(kFileName);
    if (!counters || !counters->is_object())
        return;
    auto sent = std::make_shared<const base::Json>(std::move(*counters));
    uploading() = sent;
    base::Json parameters = {{"str", base::toJsonString(*sent)}};
    NetRequest().urlStr(ApiUrl::getAppShareCount(), parameters, [sent](const base::Json& reply) {
        uploading().reset();
        // A transport failure's user info has no "ret": the counters stay for the next share.
        if (retOf(reply) == 0)
            return;
        // Shares counted while the upload was on its way stay, and go with the next upload.
        std::optional<base::Json> now = unarchiveListWithFileName(kFileName);
        archiveListWithDic(now && now->is_object() ? subtract(*now, *sent) : zeroCounters());
    });
}

bool HNPShareCacher::archiveListWithDic(const base::Json& dic)
{
    if (!base::KeyedArchive::archiveRootObject(dic, pathFor(kFileName), kFileName))
        return false;
    if (dic.is_object()) {
        for (const auto& [key, value] : dic.items()) {
            if (base::longLongValue(value) >= 1) {
                upToNetwork();
                break;
            }
        }
    }
    return true;
}

std::optional<base::Json> HNPShareCacher::unarchiveListWithFileName(const std::string& fileName)
{
    return base::KeyedArchive::unarchiveObjectWithFile(pathFor(fileName), fileName);
}
