// The member's rights and the review of certification applications. Both go by the member whose
// session the request carries, never by the "uid" it names.

#include "standin/Answers.h"
#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"

#include <algorithm>

namespace standin {

namespace {

constexpr long long kCertificationChannel = 128;

} // namespace

bool SampleCommunity::Rights::manages(const std::string& channel) const
{
    // A manager whose first channel is 0 manages them all.
    return pm == 1 || (pm == 2 && !kindIds.empty() && kindIds.front() == "0")
        || ((pm == 0 || pm == 2) && std::find(kindIds.begin(), kindIds.end(), channel) != kindIds.end());
}

SampleCommunity::Rights SampleCommunity::rightsOf(const std::string& user) const
{
    Rights rights;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& candidate : members_) {
        if (user.empty() || base::stringValue(candidate.record, "phone_uid") != user)
            continue;
        rights.member = true;
        rights.pm = candidate.pm;
        rights.kindIds = candidate.kindIds;
    }
    // A creator manages the channels it created.
    if (rights.pm == 0)
        for (auto& id : channels_.createdBy(user))
            if (std::find(rights.kindIds.begin(), rights.kindIds.end(), id) == rights.kindIds.end())
                rights.kindIds.push_back(std::move(id));
    return rights;
}

std::optional<Reply> SampleCommunity::reviewAnswer(const Request& request)
{
    const std::string route = request.route();
    if (!request.api || route != "lbbs/auth_post")
        return std::nullopt;

    const Rights rights = rightsOf(sessionUser(request));
    if (!rights.member)
        return Reply::json(refusal("请先登录"));
    const int status = base::intValue(base::Json(request.param("auth_status")));
    if (status != 1 && status != 2)
        return Reply::json(refusal("参数错误"));
    // The pass comes with the service's misspelt "reson", always empty; a rejection with its "reason".
    const std::string reason = status == 2 ? request.param("reason") : std::string();
    if (status == 2 && reason.empty())
        return Reply::json(refusal("请输入审核原因"));

    std::string refused;
    const bool found = posts_->withPost(request.param("post_id"), [&](base::Json& record, base::Json& page) {
        const std::string channel = base::stringValue(record, "kind_id");
        const bool manages = rights.manages(channel);
        if ((base::longLongValue(page, "k_status") & kCertificationChannel) == 0)
            refused = "不是认证申请";
        else if (!manages)
            refused = "没有审核权限";
        else if (!base::has(page, "auth_status") || base::intValue(page, "auth_status") != 0)
            refused = "审核结果不可修改";
        if (!refused.empty())
            return;
        page["auth_status"] = status;
        record["auth_reason"] = reason;
    });
    if (!found)
        return Reply::json(refusal("该话题不存在或已被删除"));
    if (!refused.empty())
        return Reply::json(refusal(refused));
    return Reply::json({{"ret", 1}, {"msg", "审核成功"}});
}

} // namespace standin
