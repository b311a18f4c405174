// Moving a post to another channel of its kind, making it its channel's template and deleting it.
// Rights go by the member whose session the request carries: managers of the post's channel, and for
// a deletion also the author.

#include "standin/Answers.h"
#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"

namespace standin {

namespace {

} // namespace

std::optional<Reply> SampleCommunity::moderateAnswer(const Request& request)
{
    const std::string route = request.route();
    if (!request.api
        || (route != "pindao/get_kind_by_kstatus" && route != "lbbs/post_move"
            && route != "lbbs/bbs_kind_post_set_temp" && route != "lbbs/del_post"))
        return std::nullopt;

    const std::string user = sessionUser(request);
    const Rights rights = rightsOf(user);
    if (!rights.member)
        return Reply::json(refusal("请先登录"));

    if (route == "pindao/get_kind_by_kstatus") {
        // The other channels of the post's kind; -1 (not cached on the phone) goes by the channel.
        const std::string channel = request.param("kind_id");
        long long kind = base::longLongValue(base::Json(request.param("k_status")));
        if (kind == -1)
            if (auto record = posts_->channel(channel))
                kind = base::longLongValue(*record, "k_status");
        base::Json list = base::Json::array();
        for (const auto& record : posts_->channels()) {
            const std::string id = base::stringValue(record, "kind_id");
            if (id != channel && base::longLongValue(record, "k_status") == kind)
                list.push_back({{"kind_id", id}, {"kind", base::stringValue(record, "kind_name")}});
        }
        if (list.empty())
            return Reply::json({{"ret", 1}, {"msg", "没有同类频道"}, {"list", list}});
        return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", list}});
    }

    const std::string postId = request.param("post_id");
    std::string channel;
    std::string author;
    if (!posts_->withPost(postId, [&](base::Json& record, base::Json&) {
            channel = base::stringValue(record, "kind_id");
            author = base::stringValue(record, "uid");
        }))
        return Reply::json(refusal("该话题不存在或已被删除"));

    if (route == "lbbs/del_post") {
        if (!rights.manages(channel) && author != user)
            return Reply::json(refusal("没有删除权限"));
        posts_->removePost(postId);
        return Reply::json({{"ret", 1}, {"msg", "删除成功"}});
    }
    if (!rights.manages(channel))
        return Reply::json(refusal("没有管理权限"));
    if (route == "lbbs/bbs_kind_post_set_temp") {
        // The template of the post's own channel, whichever channel the request names.
        if (auto form = posts_->asTemplate(postId))
            channels_.setPostTemplate(channel, std::move(*form));
        return Reply::json({{"ret", 1}, {"msg", "设置成功"}});
    }

    const std::string target = request.param("new_kind_id");
    const auto record = posts_->channel(target);
    if (!record || target == channel)
        return Reply::json(refusal("目标频道不存在"));
    posts_->withPost(postId, [&](base::Json& post, base::Json& page) {
        post["kind_id"] = target;
        post["bbs_kind"] = base::stringValue(*record, "kind_name");
        page["k_status"] = base::longLongValue(*record, "k_status");
    });
    return Reply::json({{"ret", 1}, {"msg", "移动成功"}});
}

} // namespace standin
