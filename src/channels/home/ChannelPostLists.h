#pragma once

#include "models/certification/KRVMineOpproveTagModel.h"
#include "models/posts/Post.h"
#include "uikit/refresh/PageLoader.h"
#include "web/routes/PostpageRoutes.h"

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChannelHomeViewController;

// A list-style channel home's posts: the paged list of the order shown (with its certification tags
// and its cached first page) and the pinned posts. It opens a row's post page and hears its reports,
// and the manager menu edits its rows through it. It lives and dies with its screen and sends in the
// screen's request scope.
class ChannelPostLists final : public PostViewControllerDelegate {
public:
    explicit ChannelPostLists(ChannelHomeViewController& screen);

    // Makes the loader on the screen's table, for the order shown.
    void setUp();
    // Asks for the first page.
    void start();
    // Turns the loader to the order shown (a first page follows).
    void turnToOrder();

    const std::vector<std::shared_ptr<Post>>& nePostList() const { return nePostList_; }
    const std::vector<std::vector<KRVMineOpproveTagModel>>& opproveArray() const { return opproveArray_; }
    const std::vector<std::shared_ptr<Post>>& postList() const { return postList_; }
    // The title of the order whose page the list shows.
    const std::string& nePostListStr() const { return nePostListStr_; }
    PageLoader* loader() const { return loader_.get(); }
    // The rows of the listed posts: the stored first page shows until the network answers.
    long listedRowCount();
    // Drops the listed posts, so that the next count shows the stored first page again.
    void forgetListedForTesting();

    // The post of a row of the pinned or the listed section; null outside the lists.
    std::shared_ptr<Post> postAt(long section, long row) const;
    // Where `post` is now in its list; -1 when it is gone.
    long rowOf(const Post& post, bool pinned) const;
    // Every held copy of the post (pinned and listed) takes the flag `change` gives.
    void changeFlag(const std::string& postId, int32_t (*change)(int32_t));
    // Drops the post from both lists, asking for the pinned ones again when one went.
    void removePost(const std::string& postId);
    // The pinned posts' last one was unpinned.
    void clearPinned();
    // The screen appears: the pinned posts are asked for anew.
    void reloadPinned();
    void requestPostList();

    // Opens the post page of a row; `url` is the address a listed row may open instead.
    void openPost(const std::shared_ptr<Post>& post, long row, bool pinned);
    // The menu's "查看": the post page, whatever its address.
    void viewPost(const std::shared_ptr<Post>& post, long row, bool pinned);
    void postViewController(ui::ViewController& page, long index, const Post& post) override;
    void postViewControllerDeleteWithIndex(ui::ViewController& page, long index) override;

private:
    std::shared_ptr<ChannelPostLists> self();
    void handlePinnedReply(const ActionResult<base::Json>& result);
    void handlePageReply(const base::Json& reply, bool succeeded);
    void appendPage(const base::Json& item);

    ChannelHomeViewController& screen_;
    std::unique_ptr<PageLoader> loader_;
    std::vector<std::shared_ptr<Post>> nePostList_;
    std::vector<std::vector<KRVMineOpproveTagModel>> opproveArray_;
    // The list exists once the table asked for it or a page arrived; before, the cache fills it.
    bool nePostListMade_ = false;
    // Rows being filled from the cache carry no certification tags.
    bool fillingFromCache_ = false;
    std::vector<std::shared_ptr<Post>> postList_;
    std::string nePostListStr_;
    // The list that opened the post page, so its reports reach the right rows.
    bool openedFromPinned_ = false;
};
