// A post's standing as managers change it: channel flags, the community recommendation, its top place
// and the slide show. Kept on the post, so the next post load carries them. Rights go by the member
// whose session the request carries.

#include "standin/SampleCommunity.h"

#include "standin/Answers.h"
#include "standin/PostStore.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <set>

namespace standin {

namespace {

// The flags a manager may set or clear on the post page: top, essence, hot and comments closed.
constexpr long long kSettableFlags = 1 | 2 | 4 | 64;

} // namespace

std::optional<Reply> SampleCommunity::postFlagsAnswer(const Request& request)
{
    static const std::set<std::string> kActions = {"lbbs/bbs_post_set_flag", "lbbs/bbs_post_clear_flag",
        "lbbs/hot_cancel", "lbbs/top_post_recommend_and_set", "lbbs/top_post_cancel", "lbbs/top_post_sort"};
    const std::string action = request.route();
    if (!request.api || !kActions.count(action))
        return std::nullopt;

    const Rights authority = rightsOf(sessionUser(request));
    if (!authority.member)
        return Reply::json(refusal("请先登录"));
    // Community-wide standing (recommendation, slides, its top place) needs a manager of every channel.
    const auto& kinds = authority.kindIds;
    const bool everywhere = authority.pm == 0 || authority.pm == 1
        || (authority.pm == 2 && !kinds.empty() && kinds.front() == "0");
    const std::string id = action == "lbbs/hot_cancel" ? request.param("hot_id") : request.param("post_id");
    const long long flag = base::longLongValue(base::Json(request.param("flag")));
    const int type = base::intValue(base::Json(request.param("type")));
    const bool flagAction = action == "lbbs/bbs_post_set_flag" || action == "lbbs/bbs_post_clear_flag";
    if (flagAction && (flag == 0 || (flag & ~kSettableFlags) != 0))
        return Reply::json(refusal("参数错误"));
    if (action == "lbbs/top_post_recommend_and_set" || action == "lbbs/top_post_cancel")
        if (type != 0 && type != 2)
            return Reply::json(refusal("参数错误"));

    std::string refused;
    const bool found = posts_->withPost(id, [&](base::Json& record, base::Json& page) {
        // A post's flags are its channel managers' to change.
        if (!(flagAction ? authority.manages(base::stringValue(record, "kind_id")) : everywhere)) {
            refused = "没有管理权限";
            return;
        }
        if (action == "lbbs/bbs_post_set_flag") {
            record["post_flag"] = base::longLongValue(record, "post_flag") | flag;
        } else if (action == "lbbs/bbs_post_clear_flag") {
            record["post_flag"] = base::longLongValue(record, "post_flag") & ~flag;
        } else if (action == "lbbs/hot_cancel") {
            record["tj_post"] = 0;
        } else if (action == "lbbs/top_post_sort") {
            record["tj_top"] = base::intValue(base::Json(request.param("top_flag"))) != 0 ? 1 : 0;
        } else {
            const int on = action == "lbbs/top_post_recommend_and_set" ? 1 : 0;
            if (type == 2)
                page["slide_post"] = on;
            else
                record["tj_post"] = on;
        }
    });
    if (!found)
        return Reply::json(refusal("该话题不存在或已被删除"));
    if (!refused.empty())
        return Reply::json(refusal(refused));
    return Reply::json({{"ret", 1}, {"msg", "ok"}});
}

} // namespace standin
