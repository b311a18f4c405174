/*
 * Fills in the base post list for posts with recent interaction. The base class drives it: it
 * takes the address, parameters and cache key for its loader, asks the cell hooks while the table
 * draws, and calls openPost on a tap.
 */
#include "posts/HotNewInteractionTableVC.h"

#include "audio/public/EWAudioStreamer.h"
#include "posts/KRPostJumpTool.h"
#include "posts/KRTiebaPostCell.h"

#include "core/net/ApiUrl.h"

#include "base/Bundle.h"

namespace {

std::string appKind()
{
    return base::Bundle::main().infoString("app_kind");
}

} // namespace

// The app kind is part of the key because the address alone is the same for each kind; without it
// their stored pages would mix.
std::string HotNewInteractionTableVC::urlCacherStr() const
{
    return action() + "#app_kind:" + appKind();
}

std::string HotNewInteractionTableVC::action() const
{
    return ApiUrl::neInteractionUrlStr();
}

base::Json HotNewInteractionTableVC::parameters(long begin) const
{
    // The place keys are sent empty, so the request carries no position.
    return {{"app_kind", appKind()}, {"day", "30"}, {"gps_lng", ""}, {"gps_lat", ""},
        {"begin", std::to_string(begin)}, {"plen", std::to_string(PageLoader::kPageLength)},
        {"need_flag", "true"}, {"need_img", "true"}, {"need_imgs", "yes"}, {"need_whs", "yes"}};
}

void HotNewInteractionTableVC::registerCells(ui::TableView& tableView)
{
    KRPostListCell::registerIn<KRTiebaPostCell>(tableView, KRTiebaPostCell::kReuseIdentifier);
}

double HotNewInteractionTableVC::rowHeight(const Post& post) const
{
    return KRTiebaPostCell::getCellHeightByPost(post);
}

std::shared_ptr<ui::TableViewCell> HotNewInteractionTableVC::cellForPost(
    ui::TableView& tableView, const std::shared_ptr<Post>& post, long)
{
    auto cell = std::dynamic_pointer_cast<KRTiebaPostCell>(
        tableView.dequeueReusableCell(KRTiebaPostCell::kReuseIdentifier, {}));
    // Null when the table hands back no cell or one of another class.
    if (!cell)
        return nullptr;
    cell->setPost(post);
    cell->lineImgView()->setHidden(true);
    return cell;
}

void HotNewInteractionTableVC::openPost(const std::shared_ptr<Post>& post, long row)
{
    // The streamer is shared and is set before the page opens, so the page finds this post's id
    // there.
    auto& streamer = EWAudioStreamer::shareManager();
    streamer.setJumpFromHomePage(true);
    streamer.setPostId(post->postId);
    streamer.setVoiceChannel(true);
    // The row goes along with self(), whose post page callbacks take an index into this list.
    KRPostJumpTool::intoPage(post->postId, row, self(), sharedController(), post->postUrl);
}
