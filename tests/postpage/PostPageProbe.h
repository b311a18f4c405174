#pragma once

#include "postpage/page/PostViewController.h"

#include "core/net/ActionRequest.h"

#include "base/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The one way tests (and the post page's fuzz targets) reach the post page's insides: its parts, its
// views and what its post-info reply said. The page keeps all of it private; the probe is its friend.
class PostPageProbe {
public:
    explicit PostPageProbe(PostViewController& page)
        : page_(page)
    {
    }

    // ---- What the opener set ----
    const postpage::PostOpening& opening() const { return page_.opening_; }
    // "-1" once a request was made without an id.
    const std::string& postID() const { return page_.postID_; }
    bool isShowShareView() const { return page_.opening_.showShareView; }
    bool isBuyGiftPostChannel() const { return page_.buyGiftPostChannel_; }
    bool isBuyMoneyPostChannel() const { return page_.buyMoneyPostChannel_; }
    bool isFMChannel() const { return page_.opening_.fmChannel; }
    bool isHideShare() const { return page_.sharing_.isHideShare(); }

    // ---- What the post-info reply said ----
    const std::shared_ptr<Post>& post() const { return page_.post_; }
    int32_t pm() const { return page_.pm_; }
    bool isHlink() const { return page_.hlink_; }
    const std::optional<std::string>& praiseUsers() const { return page_.praiseUsers_; }
    int32_t niminUser() const { return page_.niminUser_; }
    int32_t kStatus() const { return page_.k_status_; }
    int32_t authStatus() const { return page_.auth_status_; }
    const std::vector<KRVMineOpproveTagModel>& opproveArr() const { return page_.opproveArr_; }
    const std::string& upPostId() const { return page_.UpPostId_; }
    const std::string& downPostId() const { return page_.DownPostId_; }

    // ---- Views ----
    const std::shared_ptr<ui::TableView>& tableView() const { return page_.tableView_; }
    const std::shared_ptr<KRPostView>& postView() { return page_.postView(); }
    const std::shared_ptr<ui::View>& maskView() const { return page_.maskView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityInd() const { return page_.activityInd_; }
    const std::shared_ptr<PostZanAndReplyView>& zanView() const { return page_.box_.zanView(); }
    const std::shared_ptr<PostViewVcReplyBoxView>& boxView() const { return page_.box_.boxView(); }
    const std::shared_ptr<ui::View>& emptyView() { return page_.replies_.emptyView(); }
    std::shared_ptr<ui::Button> emptyBtn() const { return page_.replies_.emptyBtn(); }
    std::shared_ptr<ui::Button> bgBtn() const { return page_.box_.bgBtn(); }
    std::shared_ptr<PostShareTableViewCell> ShareCell() const { return page_.sharing_.shareCell(); }
    std::shared_ptr<KRPostReplyCell> replyCell() const { return page_.replies_.replyCell(); }
    bool isShareCellHidden() const { return page_.sharing_.isShareCellHidden(); }

    // ---- Parts ----
    PostPageHost& host() { return page_; }
    PostPageTable& table() { return page_.table_; }
    PostSharing& sharing() { return page_.sharing_; }
    PostMoney& money() { return page_.money_; }
    PostReview& review() { return page_.review_; }
    PostMenu& menu() { return page_.menu_; }
    PostReplyList& replies() { return page_.replies_; }
    PostReplyBox& box() { return page_.box_; }
    PostPageTaps& taps() { return page_.taps_; }
    PostReplyList::ReplyList& replyList() { return page_.replies_.rows(); }

    // ---- Loading ----
    void requestPostInfo() { page_.requestPostInfo(); }
    // Starts the pull-down header, whose action reloads the post.
    void updateData() { page_.updateData(); }
    void back() { page_.back(); }
    // Applies `reply` as the answer to a post-info request newer than any sent.
    void applyPostInfoReply(const base::Json& reply)
    {
        page_.postInfoArrived(
            ++page_.postInfoSerial_, ActionRequest::read<postactions::FetchPostInfo>(reply));
    }

private:
    PostViewController& page_;
};

inline PostPageProbe probe(PostViewController& page)
{
    return PostPageProbe(page);
}

inline PostPageProbe probe(const std::shared_ptr<PostViewController>& page)
{
    return PostPageProbe(*page);
}
