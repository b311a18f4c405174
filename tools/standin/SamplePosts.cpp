#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"

#include <algorithm>

namespace standin {

namespace {

const char* const kLatest = "lbbs/new_posts_action2";
const char* const kChannelLatest = "lbbs/new_bbs_posts2";

// A whole number from a request field; `fallback` for anything else.
long field(const Request& request, const std::string& key, long fallback)
{
    const std::string text = request.param(key);
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    return std::stol(text);
}

} // namespace

std::optional<Reply> SampleCommunity::postAnswer(const Request& request) const
{
    const std::string action = request.route();
    if (action == "lbbs/bbs_praise_add")
        return Reply::json({{"ret", 1}, {"msg", "点赞成功"}});
    if (action == "lbbs/bbs_act_add")
        return Reply::json({{"ret", 1}, {"msg", request.param("op") == "1" ? "举报成功" : "收藏成功"}});
    if (action != kLatest && action != kChannelLatest)
        return std::nullopt;

    auto whole = fixture("actions", kLatest);
    const base::Json* all = whole ? base::find(*whole, "list") : nullptr;
    if (!all || !all->is_array())
        return std::nullopt;
    std::vector<const base::Json*> posts;
    const std::string channel = request.param("id");
    for (const auto& post : *all)
        if (action == kLatest || base::stringValue(post, "kind_id") == channel)
            posts.push_back(&post);

    const long begin = field(request, "begin", 0);
    const long length = std::clamp(field(request, "plen", 15), 1L, 100L);
    if (begin > 0 && static_cast<size_t>(begin) >= posts.size())
        return Reply::json({{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}});
    base::Json page = base::Json::array();
    for (size_t i = static_cast<size_t>(begin); i < posts.size() && i < static_cast<size_t>(begin + length);
         ++i)
        page.push_back(*posts[i]);
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", page}});
}

} // namespace standin
