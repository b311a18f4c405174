/*
 * Lists one member's posts by filtering the post records on the author, sorting them by creation
 * time and cutting out the requested page.
 */
#include "standin/SampleCommunity.h"

#include "base/JsonValue.h"

#include <algorithm>

namespace standin {

// "lbbs/user_posts": the posts of member "uid", newest first, paged by "begin" and "plen".
std::optional<Reply> SampleCommunity::userPostsAnswer(const Request& request)
{
    if (!request.api || request.route() != "lbbs/user_posts")
        return std::nullopt;
    const std::string uid = request.param("uid");
    base::Json all = base::Json::array();
    // An empty "uid" selects nothing, so records that lack an author are not returned by accident.
    for (const auto& record : posts_->listRecords(posts_->postIds()))
        if (!uid.empty() && base::stringValue(record, "uid") == uid)
            all.push_back(record);
    // Stable, so posts created in the same second keep the order listRecords() gave them.
    std::stable_sort(all.begin(), all.end(), [](const base::Json& a, const base::Json& b) {
        return base::longLongValue(a, "create_time") > base::longLongValue(b, "create_time");
    });
    const long begin = static_cast<long>(
        std::clamp<long long>(base::longLongValue(base::Json(request.param("begin"))), 0, 1000000));
    long length = static_cast<long>(
        std::clamp<long long>(base::longLongValue(base::Json(request.param("plen"))), 0, 50));
    // "plen" is capped at 50 and anything below 1 becomes 15.
    length = length < 1 ? 15L : length;
    base::Json list = base::Json::array();
    for (long i = begin; i < begin + length && i < static_cast<long>(all.size()); ++i)
        list.push_back(all[static_cast<size_t>(i)]);
    base::Json body = {{"ret", 1}, {"msg", "ok"}, {"list", list}};
    // Sent with the last page: of 20 posts, begin 5 with 15 entries reaches 20 and sets it, while
    // begin 0 does not.
    if (begin + length >= static_cast<long>(all.size()))
        body["not_have"] = 1;
    return Reply::json(body);
}

} // namespace standin
