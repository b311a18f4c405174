/*
 * Supplies the hot list's request, cache key and way of opening a post; HotPostListTableVC does
 * the paging and the rows.
 */
#include "posts/hot/HotDotPindaoTableVC.h"

#include "web/routes/KRPostJumpTool.h"

#include "core/net/ApiUrl.h"

#include "base/Bundle.h"

namespace {

std::string tvxKind()
{
    return base::Bundle::main().infoString("app_kind");
}

} // namespace

// The kind is part of the key, so app kinds do not share a stored page.
std::string HotDotPindaoTableVC::urlCacherStr() const
{
    return ApiUrl::hotDotInHotDotUrlStr() + "#tvx_kind:" + tvxKind();
}

std::string HotDotPindaoTableVC::action() const
{
    return ApiUrl::hotTopicsUrlStr();
}

base::Json HotDotPindaoTableVC::parameters(long begin) const
{
    // This action takes the offset as "index" and the page length as "size", where the sibling
    // lists send "begin" and "plen".
    return {{"tvx_kind", tvxKind()}, {"index", std::to_string(begin)},
        {"size", std::to_string(PageLoader::kPageLength)}, {"need_img", "yes"}, {"need_imgs", "yes"},
        {"need_whs", "yes"}};
}

void HotDotPindaoTableVC::openPost(const std::shared_ptr<Post>& post, long row)
{
    KRPostJumpTool::intoPage(
        post->postId, std::to_string(post->pindaoID), row, self(), sharedController(), post->postUrl);
}
