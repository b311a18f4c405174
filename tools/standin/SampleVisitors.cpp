#include "standin/SampleVisitors.h"

#include "base/JsonValue.h"

#include <algorithm>

namespace standin {

namespace {

const char* const kVisitors = "lbbs/post_visitors";
const char* const kBuyers = "lbbs/post_pay_list";
constexpr long kLongestPage = 50;

base::Json objectAt(const base::Json& sample, const char* key)
{
    const base::Json* value = base::find(sample, key);
    return value && value->is_object() ? *value : base::Json::object();
}

} // namespace

void SampleVisitors::load(const base::Json& sample)
{
    visitors_ = objectAt(sample, "visitors");
    buyers_ = objectAt(sample, "buyers");
}

std::optional<Reply> SampleVisitors::answer(const Request& request, const SampleWallet& wallet) const
{
    if (!request.api)
        return std::nullopt;
    const std::string route = request.route();
    const bool buyers = route == kBuyers;
    if (!buyers && route != kVisitors)
        return std::nullopt;
    const std::string postId = request.param("post_id");
    base::Json all = base::Json::array();
    if (buyers)
        for (const auto& purchase : wallet.purchasesOf(postId))
            all.push_back({{"uid", purchase.uid}, {"name", purchase.name},
                {"tx_id", base::longLongValue(base::Json(purchase.imgId))}, {"user_level", 1},
                {"title", "购买了该帖"}, {"save_time", purchase.time}});
    if (const base::Json* sample = base::find(buyers ? buyers_ : visitors_, postId);
        sample && sample->is_array())
        for (const auto& record : *sample)
            all.push_back(record);

    const long begin = static_cast<long>(
        std::clamp<long long>(base::longLongValue(base::Json(request.param("begin"))), 0, 1000000));
    long length = static_cast<long>(
        std::clamp<long long>(base::longLongValue(base::Json(request.param("plen"))), 0, kLongestPage));
    length = std::clamp(length < 1 ? 15L : length, 1L, kLongestPage);
    base::Json page = base::Json::array();
    for (long i = begin; i < begin + length && i < static_cast<long>(all.size()); ++i)
        page.push_back(all[static_cast<size_t>(i)]);
    base::Json body = {{"ret", 1}, {"msg", "ok"}, {"list", page}};
    if (begin + length >= static_cast<long>(all.size()))
        body["not_have"] = 1;
    return Reply::json(body);
}

} // namespace standin
