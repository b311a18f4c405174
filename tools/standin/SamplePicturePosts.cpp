/*
 * Answers the paged list of posts that carry pictures. Filtering comes before paging, so "begin"
 * and "plen" count pictured posts only, and a page is never thinned out by posts without pictures.
 */
#include "standin/SamplePicturePosts.h"

#include "standin/Answers.h"

#include "base/JsonValue.h"

#include <algorithm>
#include <string>

namespace standin {

namespace {

bool picturePostHasPicture(const base::Json& record)
{
    const base::Json* pictures = base::find(record, "img_list");
    return pictures && pictures->is_array() && !pictures->empty();
}

} // namespace

std::optional<Reply> picturePostsAnswer(const Request& request, PostStore& posts)
{
    if (!request.api || request.route() != "lbbs/new_posts_imgs")
        return std::nullopt;
    base::Json pictured = base::Json::array();
    for (const auto& record : posts.listRecords(posts.postIds()))
        if (picturePostHasPicture(record))
            pictured.push_back(record);
    const size_t begin = static_cast<size_t>(countParam(request.param("begin"), 0));
    const size_t length
        = static_cast<size_t>(std::max(1LL, countParam(request.param("plen"), 10, 100)));
    // Only a later page can run past the end. With 12 pictured posts, begin 10 returns the last
    // two and begin 12 gets "not_have"; no pictured posts at begin 0 still gives "ret" 1 with an
    // empty list.
    if (begin > 0 && begin >= pictured.size())
        return Reply::json({{"ret", 0}, {"not_have", 1}, {"msg", "没有更多了"}});
    base::Json page = base::Json::array();
    for (size_t i = begin; i < pictured.size() && i < begin + length; ++i)
        page.push_back(pictured[i]);
    return Reply::json({{"ret", 1}, {"msg", "ok"}, {"list", page}});
}

} // namespace standin
