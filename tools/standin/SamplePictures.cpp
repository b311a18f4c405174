#include "standin/SamplePictures.h"

#include <string>

namespace standin {

std::optional<Reply> pictureChannelAnswer(const Request& request, PostStore& posts, const Viewer& viewer)
{
    const std::string route = request.route();
    const char* list = route == "lbbs/new_bbs_posts2_img" ? "lbbs/new_bbs_posts2"
        : route == "lbbs/hot_bbs_posts2_img"              ? "lbbs/hot_bbs_posts2"
                                                          : nullptr;
    if (!list)
        return std::nullopt;
    // The same list as the channel's own order: only the action differs.
    Request asList = request;
    bool named = false;
    for (auto* fields : {&asList.query, &asList.form})
        for (auto& [key, value] : *fields)
            if (key == "action") {
                value = list;
                named = true;
            }
    if (!named)
        return std::nullopt;
    // Without a channel the channel lists have no answer; neither have these.
    if (request.param("id").empty())
        return Reply::json({{"ret", 0}, {"msg", "缺少频道"}});
    return posts.answer(asList, viewer);
}

} // namespace standin
