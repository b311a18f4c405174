#pragma once

#include "composer/public/PostViewVcReplyBoxView.h"
#include "postpage/menu/PostMenu.h"
#include "postpage/money/PostMoney.h"
#include "postpage/page/PostPageHost.h"
#include "postpage/page/PostPageTable.h"
#include "postpage/page/PostPageTaps.h"
#include "postpage/public/KRPostReplyCell.h"
#include "postpage/public/KRPostView.h"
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
#include "net/HttpClient.h"
#include "net/HttpResponse.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KRPost;
class KrvUserPm;
class MusicInfo;
class Post;
class applyModel;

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
// bridge the sharing part, the reply box the reply box part.
class PostViewController : public KRViewController, public PostPageHost, public ScreenParts {
public:
    // The flat list of table section 1: each reply's row, then its sub-replies' rows.
    using ReplyList = PostReplyList::ReplyList;
    // A reply's own row (exactly a reply), not one of its sub-replies.
    static bool isReplyRow(const std::shared_ptr<KRPost>& row) { return PostReplyList::isReplyRow(row); }

    // The post-info "k_status" of a certification channel, whose reward button reviews.
    static constexpr int32_t kCertificationChannel = 128;

    explicit PostViewController(postpage::PostOpening opening = {});
    ~PostViewController() override;

    // ---- What the opener set ----
    const postpage::PostOpening& opening() const { return opening_; }
    // "-1" once a request was made without an id.
    const std::string& postID() const { return postID_; }
    bool isShowShareView() const { return opening_.showShareView; }
    // The channel sells posts for points or money: as opened, then as the post-info reply says.
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel_; }
    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel_; }
    bool isFMChannel() const { return opening_.fmChannel; }
    bool isHideShare() const { return sharing_.isHideShare(); }

    // ---- What the post-info reply said ----
    const std::shared_ptr<Post>& post() const { return post_; }
    // The reader's right in the post's channel: none until the post's reply says otherwise.
    int32_t pm() const { return pm_; }
    bool isHlink() const { return hlink_; }
    const std::optional<std::string>& praiseUsers() const { return praiseUsers_; }
    int32_t niminUser() const { return niminUser_; }
    int32_t kStatus() const { return k_status_; }
    int32_t authStatus() const { return auth_status_; }
    const std::vector<KRVMineOpproveTagModel>& opproveArr() const { return opproveArr_; }
    const std::string& upPostId() const { return UpPostId_; }
    const std::string& downPostId() const { return DownPostId_; }

    // ---- Views ----
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // Made on first read: a zero frame, the taps as delegate, the page's table.
    const std::shared_ptr<KRPostView>& postView();
    const std::shared_ptr<ui::View>& maskView() const { return maskView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityInd() const { return activityInd_; }
    const std::shared_ptr<PostZanAndReplyView>& zanView() const { return box_.zanView(); }
    const std::shared_ptr<PostViewVcReplyBoxView>& boxView() const { return box_.boxView(); }
    // The section footer of the reply list, made on first read.
    const std::shared_ptr<ui::View>& emptyView() { return replies_.emptyView(); }
    std::shared_ptr<ui::Button> emptyBtn() const { return replies_.emptyBtn(); }
    // The dimming button the reply bar lives in while it shows.
    std::shared_ptr<ui::Button> bgBtn() const { return box_.bgBtn(); }
    std::shared_ptr<PostShareTableViewCell> ShareCell() const { return sharing_.shareCell(); }
    std::shared_ptr<KRPostReplyCell> replyCell() const { return replies_.replyCell(); }

    // ---- Parts ----
    PostPageTable& table() { return table_; }
    PostSharing& sharing() { return sharing_; }
    const PostSharing& sharing() const { return sharing_; }
    PostMoney& money() { return money_; }
    const PostMoney& money() const { return money_; }
    PostReview& review() { return review_; }
    const PostReview& review() const { return review_; }
    PostMenu& menu() { return menu_; }
    const PostMenu& menu() const { return menu_; }
    PostReplyList& replies() { return replies_; }
    const PostReplyList& replies() const { return replies_; }
    PostReplyBox& box() { return box_; }
    PostPageTaps& taps() { return taps_; }
    // The flat list of reply and sub-reply rows.
    ReplyList& replyList() { return replies_.rows(); }
    const ReplyList& replyList() const { return replies_.rows(); }

    // ---- Loading and state ----
    void viewDidLoad() override;
    void requestPostInfo();
    // Starts the pull-down header, whose action reloads the post.
    void updateData();
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool isShareCellHidden() const { return sharing_.isShareCellHidden(); }
    // Pops this page, or dismisses the stack it is the root of.
    void back();
    // A touch on the page ends the review reason's editing.
    void touchesBegan(const ui::Touch& touch) override { review_.touchesBegan(touch); }

    // The post-info request's parameters, in the order they are sent.
    base::Json postInfoParameters();
    // What a post-info reply gives the page, read apart from the page.
    struct PostInfo {
        int32_t niminUser = 0;
        int32_t k_status = 0;
        int32_t auth_status = 0;
        bool voiceChannel = false;
        // A music post's own music entry, from the reply's post fields; null for any other post.
        std::shared_ptr<MusicInfo> music;
        std::string UpPostId;
        std::string DownPostId;
        std::vector<KRVMineOpproveTagModel> opproveArr;
        int32_t totalReply = 0;
        bool buyGiftPostChannel = false;
        bool buyMoneyPostChannel = false;
        ReplyList replies;
        std::shared_ptr<Post> post;
        std::vector<std::string> flagArray;
        bool slidePicture = false;
        int32_t pm = -1;
        std::optional<std::string> praiseUsers;
        // Set only by a reply that says whether the viewer bought the post.
        std::optional<int> buyPostViewFlag;
        std::optional<bool> haveBuyPost;
        // The text the header shows: the whole post, or the free preview of a paid one not bought.
        std::string text;
        bool hlink = false;
        std::string hlinkShareDesc;
        // The header shows the web page of `text`.
        bool richText = false;
        // `text` split, files with their details.
        KRCoreTextArray elements;
    };
    // Nullopt for a failed reply; the channel flags are the page's before the reply.
    static std::optional<PostInfo> readPostInfo(
        const base::Json& reply, bool buyGiftPostChannel, bool buyMoneyPostChannel);
    // Applies one post-info reply to the page.
    void handlePostInfoReply(const base::Json& reply);
    void handlePostInfoFailure(const net::HttpError& error);

    // Voice-clip records carry the clip apart from the text: put it into the text as a voice tag.
    static void rewriteVoiceTag(base::Json& record);
    // The reply with its own record and every item of "list" rewritten.
    static base::Json rewriteVoiceTags(const base::Json& reply);
    // "%.2lfKB" up to 1 MB, "%.2lfMB" up to 999 MB, "%.2lfGB" above.
    static std::string fileSizeText(float bytes);
    // The file elements of `array` get their names, kinds and sizes from the reply's "file_info"; the
    // post keeps the names.
    static void applyFileDetails(KRCoreTextArray& array, const base::Json& reply, Post& post);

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

    // ---- The parts outside code finds ----
    void* screenPart(const std::type_info& role) override;

private:
    std::shared_ptr<PostViewController> self();
    void setupNav();
    void initUI();
    void registeNotification();
    void dismissBack();
    void setUpRefresh();
    // The post's text sized and shown in the header, and what follows it.
    void showPostText(PostInfo& info);
    // The delayed close after a failed first load.
    void closeAfterFailure();
    void showToast(const std::string& text);

    const postpage::PostOpening opening_;
    std::string postID_;
    bool buyGiftPostChannel_ = false;
    bool buyMoneyPostChannel_ = false;

    // ---- What the post-info reply said ----
    std::shared_ptr<Post> post_;
    int32_t pm_ = -1;
    bool hlink_ = false;
    std::optional<std::string> praiseUsers_;
    int32_t niminUser_ = 0;
    int32_t k_status_ = 0;
    int32_t auth_status_ = 0;
    std::vector<KRVMineOpproveTagModel> opproveArr_;
    std::string UpPostId_;
    std::string DownPostId_;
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
