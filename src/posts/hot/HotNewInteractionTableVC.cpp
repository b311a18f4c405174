/*
 * Supplies the request, cache key and way of opening a post for the community's newest
 * interactions; paging and the default post-bar rows come from HotPostListTableVC.
 */
#include "posts/hot/HotNewInteractionTableVC.h"

#include "web/routes/KRPostJumpTool.h"

#include "core/net/ApiUrl.h"

#include "base/Bundle.h"

namespace {

std::string appKind()
{
    return base::Bundle::main().infoString("app_kind");
}

} // namespace

// Action and app kind together form the key, so lists of different kinds are stored apart.
std::string HotNewInteractionTableVC::urlCacherStr() const
{
    return action() + "#app_kind:" + appKind();
}

std::string HotNewInteractionTableVC::action() const
{
    return ApiUrl::neInteractionUrlStr();
}

// begin alone changes from page to page; the "day" window stays at 30.
base::Json HotNewInteractionTableVC::parameters(long begin) const
{
    return {{"app_kind", appKind()}, {"day", "30"}, {"gps_lng", ""}, {"gps_lat", ""},
        {"begin", std::to_string(begin)}, {"plen", std::to_string(PageLoader::kPageLength)},
        {"need_flag", "true"}, {"need_img", "true"}, {"need_imgs", "yes"}, {"need_whs", "yes"}};
}

void HotNewInteractionTableVC::openPost(const std::shared_ptr<Post>& post, long row)
{
    KRPostJumpTool::intoPage(post->postId, row, self(), sharedController(), post->postUrl);
}
