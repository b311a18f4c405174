/*
 * Keeps the two post lists behind a channel home's table: the paged posts, filled row by row
 * through the page loader, and the pinned posts, replaced whole by their own request. Until the
 * table asks for a count or a page arrives, the paged list counts as not made, and the first count
 * fills it from the cache. The post page reports back by row index alone, so the list it was
 * opened from is remembered. The certification tags run parallel to the paged posts and must be
 * changed together with them.
 */
#include "channels/home/ChannelPostLists.h"

#include "channels/home/ChannelHomeViewController.h"
#include "models/channels/ChannelActions.h"
#include "uikit/screens/Rows.h"
#include "web/routes/KRPostJumpTool.h"

#include "core/store/PostLockedSQL.h"
#include "core/util/QuilTools.h"

#include <algorithm>

ChannelPostLists::ChannelPostLists(ChannelHomeViewController& screen)
    : screen_(screen)
{
}

// What the post page holds of the part holds the screen that owns it.
std::shared_ptr<ChannelPostLists> ChannelPostLists::self()
{
    return std::shared_ptr<ChannelPostLists>(screen_.sharedController(), this);
}

// ---- Refresh and pages -----------------------------------------------------------------------

void ChannelPostLists::setUp()
{
    // The order menu must be installed before this, because its title chooses both the order shown
    // and the loader's first action.
    nePostListStr_ = screen_.orderMenu().themeTitleStr();
    const std::string action = channelhome::actionForTitle(screen_.orders(), screen_.orderMenu().themeTitleStr());
    loader_ = std::make_unique<PageLoader>(
        action, [this](long begin) { return channelhome::pageParameters(screen_.kind_id(), begin); },
        channelhome::postListCacheKey(screen_.kind_id()),
        PageLoader::Rows{[this] { return static_cast<long>(nePostList_.size()); },
            [this] {
                // A list emptied for a new first page still counts as made; otherwise the next
                // count would fill it from the cache again.
                nePostListMade_ = true;
                nePostList_.clear();
                opproveArray_.clear();
            },
            [this](const base::Json& item) { appendPage(item); }},
        PageLoader::Options{.showsNoMoreData = true,
            .showsPlaceholder = false,
            .shortPage = PageLoader::Options::ShortPage::EndsList,
            .writesCache =
                [this](const base::Json& reply) {
                    // The cache key holds the channel id but not the order, so the picked and the
                    // starting titles go along to decide whether this reply may be stored.
                    return channelhome::writesListCache(
                        screen_.orderMenu().themeTitleStr(), screen_.localizedStartingOrder(), reply);
                },
            .onReply
            = [this](const base::Json& reply, bool succeeded) { handlePageReply(reply, succeeded); }});
    loader_->attach(screen_.tableView());
}

void ChannelPostLists::start()
{
    // The loader exists only after setUp.
    loader_->start();
}

void ChannelPostLists::turnToOrder()
{
    loader_->setAction(channelhome::actionForTitle(screen_.orders(), screen_.orderMenu().themeTitleStr()));
}

void ChannelPostLists::appendPage(const base::Json& item)
{
    nePostListMade_ = true;
    // The loader hands over one item at a time, while postsFromReply reads a whole reply, so the
    // item is wrapped in a list of one.
    base::Json page = {{"list", base::Json::array({item})}};
    PostLockedSQL store;
    channelhome::PostPage posts
        = channelhome::postsFromReply(page, channelhome::readMarksFrom(store), !fillingFromCache_);
    // A post without tags still gets an empty entry, which keeps both arrays on the same index:
    // one post and no tags adds one post and one empty tag list.
    for (size_t i = 0; i < posts.posts.size(); ++i) {
        nePostList_.push_back(posts.posts[i]);
        opproveArray_.push_back(
            i < posts.tags.size() ? posts.tags[i] : std::vector<KRVMineOpproveTagModel>{});
    }
}

void ChannelPostLists::handlePageReply(const base::Json& reply, bool succeeded)
{
    // A failed page also marks the list as made, so a later count does not turn to the cache.
    nePostListMade_ = true;
    // This comes before the success check so that a failure also frees the order button and uses
    // up the pick. The shown title moves on only with a page that arrived, so after a failure it
    // still names the order of the last one that did.
    const bool picked = screen_.orderMenu().pageAnswered();
    if (succeeded) {
        nePostListStr_ = screen_.orderMenu().themeTitleStr();
        if (picked)
            screen_.scrollAfterOrderPick();
    }
    screen_.pageReplied(reply, succeeded);
}

long ChannelPostLists::listedRowCount()
{
    // The mark is set before the cache is read, so an empty cache is not read again at each count,
    // and a count asked for during the fill cannot start a second one.
    if (!nePostListMade_) {
        nePostListMade_ = true;
        fillingFromCache_ = true;
        loader_->loadCache();
        fillingFromCache_ = false;
    }
    return static_cast<long>(nePostList_.size());
}

void ChannelPostLists::forgetListedForTesting()
{
    nePostListMade_ = false;
    nePostList_.clear();
    opproveArray_.clear();
}

// ---- Pinned posts ----------------------------------------------------------------------------

void ChannelPostLists::requestPostList()
{
    // Only the circle home skips the request without a channel id; the other screens send it with
    // the empty id.
    if (screen_.kind_id().empty() && screen_.isCircleHome())
        return;
    ActionRequest::send(screen_.requestScope(),
        channelactions::FetchPinnedPosts{screen_.kind_id(), QuilTools::getApp_kind()},
        [this](const ActionResult<base::Json>& result) { handlePinnedReply(result); });
}

void ChannelPostLists::reloadPinned()
{
    postList_.clear();
    requestPostList();
}

void ChannelPostLists::clearPinned()
{
    postList_.clear();
    screen_.tableView()->reloadData();
}

void ChannelPostLists::handlePinnedReply(const ActionResult<base::Json>& result)
{
    const base::Json& reply = result.data();
    // A reply whose list is no list keeps the pinned posts held.
    if (result.isDone() && PageLoader::usableList(reply)) {
        PostLockedSQL store;
        // Pinned rows take no certification tags, so none are asked for and just the posts are
        // kept.
        postList_ = channelhome::postsFromReply(reply, channelhome::readMarksFrom(store), false).posts;
    }
    // The table reloads after a failure too, because reloadPinned empties the pinned posts without
    // telling the table.
    screen_.tableView()->reloadData();
}

// ---- Rows ------------------------------------------------------------------------------------

std::shared_ptr<Post> ChannelPostLists::postAt(long section, long row) const
{
    using Screen = ChannelHomeViewController;
    const auto& list = section == Screen::kPinnedSection ? postList_ : nePostList_;
    if (section != Screen::kPinnedSection && section != Screen::kPostSection)
        return nullptr;
    const auto* post = rowAt(list, row);
    return post ? *post : nullptr;
}

long ChannelPostLists::rowOf(const Post& post, bool pinned) const
{
    // The very same object is looked for first, then the first post with the same id. A post with
    // an empty id can only be found as the same object.
    const auto& list = pinned ? postList_ : nePostList_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &post)
            return static_cast<long>(i);
    // A refetch brings new copies of the same posts.
    if (post.postId.empty())
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->postId == post.postId)
            return static_cast<long>(i);
    return -1;
}

void ChannelPostLists::changeFlag(const std::string& postId, int32_t (*change)(int32_t))
{
    // A pinned post may also be among the paged ones as a separate object, so both lists are
    // searched.
    for (auto* list : {&postList_, &nePostList_})
        for (auto& post : *list)
            if (post->postId == postId)
                post->flag = change(post->flag);
}

void ChannelPostLists::removePost(const std::string& postId)
{
    // Going backwards keeps the indexes still to be visited valid after an erase: with ids a, b,
    // b, removing b erases index 2, then index 1. The tags at the same index go with the post.
    for (size_t i = nePostList_.size(); i-- > 0;) {
        if (nePostList_[i]->postId != postId)
            continue;
        nePostList_.erase(nePostList_.begin() + static_cast<long>(i));
        if (i < opproveArray_.size())
            opproveArray_.erase(opproveArray_.begin() + static_cast<long>(i));
    }
    // The size before the erase tells whether a pinned post went: 2 before and 1 after asks for
    // the pinned posts again, 2 and 2 does not.
    const size_t pinned = postList_.size();
    std::erase_if(postList_, [&](const std::shared_ptr<Post>& post) { return post->postId == postId; });
    screen_.tableView()->reloadData();
    if (postList_.size() != pinned)
        requestPostList();
}

// ---- The post page ---------------------------------------------------------------------------

void ChannelPostLists::openPost(const std::shared_ptr<Post>& post, long row, bool pinned)
{
    openedFromPinned_ = pinned;
    // A pinned row opens the post page itself, never a web address.
    KRPostJumpTool::intoPage(post->postId, screen_.kind_id(), row,
        std::static_pointer_cast<PostViewControllerDelegate>(self()), screen_.sharedController(),
        pinned ? std::string() : post->postUrl, screen_.isBuyMoneyPostChannel(), screen_.isBuyGiftPostChannel());
}

void ChannelPostLists::viewPost(const std::shared_ptr<Post>& post, long row, bool pinned)
{
    openedFromPinned_ = pinned;
    KRPostJumpTool::intoPage(post->postId, row, std::static_pointer_cast<PostViewControllerDelegate>(self()),
        screen_.sharedController(), post->postUrl);
}

void ChannelPostLists::postViewController(ui::ViewController&, long index, const Post& post)
{
    auto row = postAt(
        openedFromPinned_ ? ChannelHomeViewController::kPinnedSection : ChannelHomeViewController::kPostSection,
        index);
    // The list may have become shorter while the post page was open; an index beyond its end is
    // ignored.
    if (!row)
        return;
    row->readNum = post.readNum;
    row->zan = post.zan;
    row->replyNum = post.replyNum;
    screen_.tableView()->reloadData();
}

void ChannelPostLists::postViewControllerDeleteWithIndex(ui::ViewController&, long index)
{
    const long section
        = openedFromPinned_ ? ChannelHomeViewController::kPinnedSection : ChannelHomeViewController::kPostSection;
    if (!postAt(section, index))
        return;
    if (openedFromPinned_) {
        // The postAt check above has shown that the index lies within this list, which the erase
        // relies on.
        postList_.erase(postList_.begin() + index);
        requestPostList();
    } else {
        nePostList_.erase(nePostList_.begin() + index);
        if (index < static_cast<long>(opproveArray_.size()))
            opproveArray_.erase(opproveArray_.begin() + index);
    }
    screen_.tableView()->reloadData();
}
