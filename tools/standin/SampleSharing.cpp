#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"
#include "base/Text.h"

#include <algorithm>
#include <cstdlib>
#include <string>

// Sharing a post and what the post page shows beside it:
//   "post_wap/share_post"   the post's share address, a page of the stand-in's own site
//   "c/share_post"          the points and experience a share earns
//   "lbbs/bbs_praise_topN"  who praised "support_id", from "index", at most "size" of them, with
//                           when; "not_have" 1 past the last

namespace standin {

namespace {

constexpr long kSharePoints = 5;
constexpr long kShareExp = 2;
constexpr size_t kMostPraisers = 50;

size_t count(const std::string& text, size_t fallback)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6)
        return fallback;
    return static_cast<size_t>(std::strtoul(text.c_str(), nullptr, 10));
}

} // namespace

std::optional<Reply> SampleCommunity::sharingAnswer(const Request& request)
{
    const std::string action = request.route();
    if (action == "post_wap/share_post") {
        const std::string id = request.param("post_id");
        if (id.empty())
            return Reply::json({{"ret", 0}, {"msg", "post_id"}});
        return Reply::json(
            {{"ret", 1}, {"url", "http://" + hostPort_() + "/post_wap/" + base::percentEncode(id)}});
    }
    if (action == "c/share_post")
        return Reply::json({{"ret", 1}, {"msg", "ok"}, {"point", kSharePoints}, {"exp", kShareExp}});
    if (action == "lbbs/bbs_praise_topN") {
        const size_t size = std::min(count(request.param("size"), 10), kMostPraisers);
        auto list = posts_->praisers(request.param("support_id"), count(request.param("index"), 0), size);
        if (!list)
            return Reply::json({{"ret", 0}, {"msg", "帖子不存在"}});
        // A page past the last praiser tells the list's footer it has them all.
        if (list->empty() && count(request.param("index"), 0) > 0)
            return Reply::json({{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}});
        return Reply::json({{"ret", 1}, {"list", std::move(*list)}});
    }
    return std::nullopt;
}

} // namespace standin
