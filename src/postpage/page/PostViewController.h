#pragma once

#include "composer/public/PostViewVcReplyBoxView.h"
#include "postpage/menu/PostMenu.h"
#include "postpage/money/PostMoney.h"
#include "postpage/page/PostPageHost.h"
#include "postpage/page/PostPageTable.h"
#include "postpage/page/PostPageTaps.h"
#include "postpage/public/KRPostReplyCell.h"
#include "postpage/public/KRPostView.h"
#include "postpage/public/PostInfoActions.h"
#include "postpage/public/PostPageActions.h"
#include "postpage/public/PostShareTableViewCell.h"
#include "postpage/public/PostZanAndReplyView.h"
#include "postpage/replies/PostReplyBox.h"
#include "postpage/replies/PostReplyList.h"
#include "postpage/review/PostReview.h"
#include "postpage/sharing/PostSharing.h"
#include "uikit/screens/KRViewController.h"
#include "uikit/screens/ScreenParts.h"
#include "web/routes/PostpageRoutes.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Post;
class PostPageProbe;

// The post page: the post as the table's header, the share row, the flat list of replies and their
// sub-replies, and the bottom praise and reply bar. The page is composed of parts that own their state
// and answer the views they make: PostPageTable (the table's data source and delegate), PostSharing
// (the share row, sharing, praise, collect), PostMoney (rewards, buying, buyers and visitors),
// PostReview (the review of certification posts), PostMenu (the more menu, its alerts and
// moderation), PostReplyList (the reply rows, their pages, floors, taps and menus), PostReplyBox (the
// bottom bar and the reply box) and PostPageTaps (the header's calls, pictures, telephone numbers and
// downloads). The page itself keeps what the opener set (postpage::PostOpening) and what the post-info
// reply said, private, and gives both to its parts as their PostPageHost. Outside code that finds the
// page by a role finds the part playing it (ScreenParts): the purchase tool the money part, the web
// bridge the sharing part, the reply box the reply box part. Tests reach the parts through
// PostPageProbe (tests/postpage).
class PostViewController : public KRViewController, private PostPageHost, public ScreenParts {
public:
    explicit PostViewController(postpage::PostOpening opening = {});
    ~PostViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // A touch on the page ends the review reason's editing.
    void touchesBegan(const ui::Touch& touch) override { review_.touchesBegan(touch); }

    // ---- The parts outside code finds ----
    void* screenPart(const std::type_info& role) override;

private:
    friend class PostPageProbe;

    // The post-info "k_status" of a certification channel, whose reward button reviews.
    static constexpr int32_t kCertificationChannel = 128;

    std::shared_ptr<PostViewController> self();
    // Made on first read: a zero frame, the taps as delegate, the page's table.
    const std::shared_ptr<KRPostView>& postView();
    void setupNav();
    void initUI();
    void registeNotification();
    void dismissBack();
    void setUpRefresh();
    void requestPostInfo();
    // Starts the pull-down header, whose action reloads the post.
    void updateData();
    // Pops this page, or dismisses the stack it is the root of.
    void back();
    // Applies the answer to the post-info request `serial`.
    void postInfoArrived(unsigned serial, const ActionResult<postactions::PostInfo>& result);
    void applyPostInfo(postactions::PostInfo info);
    void postInfoFailed(const ActionResult<postactions::PostInfo>& result);
    // The post's text sized and shown in the header, and what follows it.
    void showPostText(postactions::PostInfo& info);
    // The delayed close after a failed first load.
    void closeAfterFailure();
    void showToast(const std::string& text);

    // ---- The page as its parts' host ----
    const std::string& hostPostId() const override { return postID_; }
    const std::shared_ptr<Post>& hostPost() const override { return post_; }
    ui::ViewController& hostController() override { return *this; }
    void hostToast(const std::string& text) override { showToast(text); }
    std::shared_ptr<ui::TableView> hostTable() const override { return tableView_; }
    const std::shared_ptr<KRPostView>& hostHeader() override { return postView(); }
    std::shared_ptr<KRPostView> hostMadeHeader() const override { return postView_; }
    void hostHeaderChanged() override;
    void hostReload() override { updateData(); }
    void hostLoadPost(const std::string& postId) override;
    bool hostOnComposerStack() const override { return opening_.showShareView; }
    Channel hostChannel() const override;
    Review hostReview() const override { return {opening_.opproveModel, opening_.affiche, auth_status_}; }
    int32_t hostPm() const override { return pm_; }
    bool hostAnonymousAuthor() const override { return niminUser_ == 1; }
    bool hostShareHidden() const override { return sharing_.isHideShare(); }
    std::optional<std::string> hostReviewCaption(const std::string& current) const override;
    bool hostPrizeTapReviews() override;
    void hostPostDeleted() override;

    const postpage::PostOpening opening_;
    // "-1" once a request was made without an id.
    std::string postID_;
    // The channel sells posts for points or money: as opened, then as the post-info reply says.
    bool buyGiftPostChannel_ = false;
    bool buyMoneyPostChannel_ = false;

    // ---- What the post-info reply said ----
    std::shared_ptr<Post> post_;
    // The reader's right in the post's channel: none until the post's reply says otherwise.
    int32_t pm_ = -1;
    bool hlink_ = false;
    std::optional<std::string> praiseUsers_;
    int32_t niminUser_ = 0;
    int32_t k_status_ = 0;
    int32_t auth_status_ = 0;
    std::vector<KRVMineOpproveTagModel> opproveArr_;
    std::string UpPostId_;
    std::string DownPostId_;
    // What the header shows once the post's text is laid out.
    PostHeader header_;
    // The post was deleted here: the page sends no counters back.
    bool postDeleted_ = false;

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<KRPostView> postView_;
    std::shared_ptr<ui::View> maskView_;
    std::shared_ptr<ui::ActivityIndicatorView> activityInd_;
    std::vector<base::ObserverToken> observers_;
    // Replies to post-info requests overtaken by a newer one are dropped: each request counts up.
    unsigned postInfoSerial_ = 0;
    unsigned appliedPostInfoSerial_ = 0;
    // The first post-info reply arrived: later failures keep the page.
    bool loaded_ = false;
    // A long post text being laid out before it is shown.
    std::shared_ptr<void> postTextLayout_;

    // ---- Parts ----
    PostSharing sharing_{*this, replies_};
    PostMoney money_{*this};
    PostReview review_{*this};
    PostMenu menu_{*this, money_};
    PostPageTaps taps_{*this, money_, review_};
    PostReplyList replies_{*this, box_, taps_};
    PostReplyBox box_{*this, replies_, sharing_, menu_};
    PostPageTable table_{*this, sharing_, replies_, box_};
};
