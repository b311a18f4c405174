// The me tab's member profile: "c/get_user_info" answers the member whose session the request
// carries, and only when "phone_uid" names that member (the reply holds the phone number).

#include "standin/Answers.h"
#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"

namespace standin {

std::optional<Reply> SampleCommunity::meAnswer(const Request& request)
{
    if (request.route() != "c/get_user_info")
        return std::nullopt;
    const std::string user = sessionUser(request);
    if (user.empty() || request.param("phone_uid") != user)
        return Reply::json(refusal("请先登录"));
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& member : members_) {
        if (base::stringValue(member.record, "phone_uid") != user)
            continue;
        base::Json body = done("ok");
        body["uid"] = user;
        body["name"] = base::stringOr(member.me, "name", base::stringValue(member.record, "user_name"));
        body["img_id"] = base::stringValue(member.record, "img_id");
        body["phone"] = base::stringValue(member.record, "phone");
        body["verified"] = base::intValue(member.record, "verified");
        body["user_level"] = base::intValue(member.me, "user_level");
        body["user_exp"] = base::stringOr(member.me, "user_exp", "0/100");
        body["pm"] = member.pm;
        const base::Json* groups = base::find(member.me, "user_group");
        body["user_group"] = groups && groups->is_array() ? *groups : base::Json::array();
        return Reply::json(body);
    }
    return Reply::json(refusal("请先登录"));
}

} // namespace standin
