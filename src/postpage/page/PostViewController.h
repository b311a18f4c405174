#pragma once

#include "composer/public/PostViewVcReplyBoxView.h"
#include "postpage/menu/PostMenu.h"
#include "postpage/money/PostMoney.h"
#include "postpage/page/PostPageHost.h"
#include "postpage/public/KRPostReplyCell.h"
#include "postpage/public/KRPostSubReplyCell.h"
#include "postpage/public/KRPostView.h"
#include "postpage/public/PostPageActions.h"
#include "postpage/public/PostShareTableViewCell.h"
#include "postpage/public/PostZanAndReplyView.h"
#include "postpage/public/SubReplyDelegate.h"
#include "postpage/replies/PostReplyList.h"
#include "postpage/review/PostReview.h"
#include "postpage/sharing/PostSharing.h"
#include "posts/public/ReplyManagerView.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/screens/KRViewController.h"
#include "wallet/public/GZPurchaseToolPage.h"
#include "web/bridge/BridgeHandler.h"
#include "web/routes/PostpageRoutes.h"

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "net/HttpClient.h"
#include "net/HttpResponse.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewDataSource.h"
#include "ui/TableViewDelegate.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KRPost;
class KrvUserPm;
class KRReply;
class KRSubReply;
class Post;
class ReportPost;
class applyModel;
namespace ui {
class LongPressGestureRecognizer;
}

// The post page: the post as the table's header, the share row, the flat list of replies and their
// sub-replies, and the bottom praise and reply bar. The page composes parts that own their state:
// PostSharing (sharing, praise, collect), PostMoney (rewards, buying, buyers and visitors), PostReview
// (the review of certification posts), PostMenu (the more menu and moderation) and PostReplyList (the
// reply rows, their pages and floors). The page keeps loading and state (PostViewController.cpp), the
// table (PostViewControllerTable.cpp), taps, pictures and downloads (PostViewControllerTaps.cpp) and
// the reply box with the reply rows' actions (PostViewControllerReplyActions.cpp), and forwards to the
// parts what tests and other code call on it.
class PostViewController : public KRViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public PostManagerViewDelegate,
                           public PostZanAndReplyViewDelegate,
                           public ReplyManagerViewDelegate,
                           public KRPostViewDelegate,
                           public KRPostReplyCellDelegate,
                           public KRPostSubReplyCellDelegate,
                           public PostShareTableViewCellDelegate,
                           public ui::GestureRecognizerDelegate,
                           public ui::AlertViewDelegate,
                           public PostViewVcReplyBoxViewDelegate,
                           public PostViewVcReplyBoxViewHost,
                           public GZPurchaseToolPage,
                           public web::BridgeShareHiding,
                           public SubReplyDelegate,
                           public PostPageHost,
                           public PostSharingPage,
                           public PostMoneyPage,
                           public PostReviewPage,
                           public PostMenuPage,
                           public PostReplyListPage {
public:
    // The flat list of table section 1: each reply's row, then its sub-replies' rows.
    using ReplyList = PostReplyList::ReplyList;
    // A reply's own row (exactly a reply), not one of its sub-replies.
    static bool isReplyRow(const std::shared_ptr<KRPost>& row) { return PostReplyList::isReplyRow(row); }

    // Alert tags the alert handler tells apart.
    static constexpr long kTelephoneAlertTag = 120;
    static constexpr long kDeleteReplyAlertTag = 2;
    // The long-press menu of a reply row.
    static constexpr long kLongPressMenuTag = 1542999;
    static constexpr double kBottomBarHeight = 50;
    // The post-info "k_status" of a certification channel, whose reward button reviews.
    static constexpr int32_t kCertificationChannel = 128;

    PostViewController();
    ~PostViewController() override;

    // ---- Set by the opener ----
    // "-1" once a request was made without an id.
    const std::string& postID() const { return postID_; }
    void setPostID(std::string value) { postID_ = std::move(value); }
    bool isHideShare() const { return hideShare_; }
    void setHideShare(bool value) override { hideShare_ = value; }
    // The page sits on a composer's presented stack: its back button dismisses the whole stack.
    bool isShowShareView() const { return showShareViewFlag_; }
    void setShowShareView(bool value) { showShareViewFlag_ = value; }
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel; }
    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel; }
    bool isFMChannel() const { return fmChannel; }

    // From lists: whom to hand the post's changes back to, and the row it came from.
    std::weak_ptr<PostViewControllerDelegate> delegate;
    long index = 0;
    // The channel the list showed.
    std::string kindId;
    // The channel sells posts for points, for money, or is an audio channel.
    bool buyGiftPostChannel = false;
    bool buyMoneyPostChannel = false;
    bool fmChannel = false;
    // Opened from a certification channel's list: the application, or a channel notice.
    bool opproveChannel = false;
    bool affiche = false;
    std::shared_ptr<applyModel> opproveModel;

    // ---- State ----
    // The reader's right in the post's channel: none until the post's reply says otherwise.
    int32_t pm = -1;
    bool isHlink() const { return hlink; }
    bool hlink = false;
    bool isClicked() const { return clicked; }
    bool clicked = false;
    bool newReplyView = false;
    int32_t currentRow = 0;
    std::optional<std::string> praiseUsers;
    int32_t praiseNum = 0;
    std::vector<std::shared_ptr<Post>> praiseList;
    std::string telephoneNumberStr;
    std::shared_ptr<Post> post;
    int32_t niminUser = 0;
    int32_t k_status = 0;
    int32_t auth_status = 0;
    std::vector<KRVMineOpproveTagModel> opproveArr;
    std::string UpPostId;
    std::string DownPostId;
    ui::Point currentPoint;

    // ---- Views ----
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // Made on first read: a zero frame, the page as delegate, the page's table.
    const std::shared_ptr<KRPostView>& postView();
    const std::shared_ptr<ui::View>& maskView() const { return maskView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityInd() const { return activityInd_; }
    const std::shared_ptr<PostZanAndReplyView>& zanView() const { return zanView_; }
    const std::shared_ptr<PostViewVcReplyBoxView>& boxView() const { return boxView_; }
    // The section footer of the reply list, made on first read.
    const std::shared_ptr<ui::View>& emptyView() { return replies_.emptyView(); }
    std::shared_ptr<ui::Button> emptyBtn() const { return replies_.emptyBtn(); }
    // The dimming button the reply bar lives in while it shows.
    std::shared_ptr<ui::Button> bgBtn() const override { return bgBtn_.lock(); }
    std::shared_ptr<PostShareTableViewCell> ShareCell() const { return shareCell_.lock(); }
    std::shared_ptr<KRPostReplyCell> replyCell() const { return replies_.replyCell(); }
    std::shared_ptr<ReportPost> report;

    // The flat list of reply and sub-reply rows.
    ReplyList& replyList() { return replies_.rows(); }
    const ReplyList& replyList() const { return replies_.rows(); }
    PostReplyList& replies() { return replies_; }
    const PostReplyList& replies() const { return replies_; }

    // ---- Loading and state ----
    void viewDidLoad() override;
    void setupNav();
    void initUI();
    void requestPostInfo();
    // Starts the pull-down header, whose action reloads the post.
    void updateData();
    void registeNotification();
    void dismissBack();
    // The music bar's previous / next: load the music list's current post.
    void SwitchToTheOnA() override;
    void SwitchToTheOnNext() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Hides the share row when the hide-share flag is set; nothing otherwise.
    void hideShareCell() override;
    bool isShareCellHidden() const { return shareCellHidden_; }
    // Pops this page, or dismisses the stack it is the root of.
    void back();

    // The post-info request's parameters, in the order they are sent.
    base::Json postInfoParameters();
    // What a post-info reply gives the page, read apart from the page.
    struct PostInfo {
        int32_t niminUser = 0;
        int32_t k_status = 0;
        int32_t auth_status = 0;
        bool voiceChannel = false;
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
    // The post's text sized and shown in the header, and what follows it.
    void showPostText(PostInfo& info);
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

    // ---- Reply list and paging ----
    void setUpRefresh();
    // Asks for the next page of replies for the page itself: a failure says so in a toast.
    void requestReplys() { replies_.requestNext(); }
    // Takes `reply` as the answer to such a page.
    void handleRepliesReply(const base::Json& reply) { replies_.handleReply(reply); }
    // Flips the order and asks the first page of the other order.
    void switchReplyOrder() { replies_.switchOrder(); }
    void reverseBtnClick();
    static void appendReplyPage(ReplyList& list, const base::Json& items)
    {
        PostReplyList::appendReplyPage(list, items);
    }
    static void removeReply(ReplyList& list, long index) { PostReplyList::removeReply(list, index); }
    static void insertSubReply(ReplyList& list, const base::Json& record, long index)
    {
        PostReplyList::insertSubReply(list, record, index);
    }
    static std::string nextBegin(const ReplyList& list) { return PostReplyList::nextBegin(list); }
    static double replyFooterHeight(const ReplyList& list) { return PostReplyList::replyFooterHeight(list); }

    long numberOfSectionsInTableView(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, long section) override;
    double heightForFooterInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long section) override;

    // ---- Taps, pictures and downloads ----
    void postViewShouldRefresh(KRPostView& view) override;
    void postViewClickedImageView(
        KRPostView& view, ui::ImageView& imageView, const std::string& imageID) override;
    void postViewClickedHeadPortrait(KRPostView& view, const std::string& uid, int32_t imageID) override;
    void postViewClickedPindaoName(
        KRPostView& view, const std::string& pindaoName, const std::string& pindaoID) override;
    void postViewClickedDownloadBtn(
        KRPostView& view, ui::Button& button, const std::string& fileStr) override;
    void postViewClickedPrizeUserIcon(KRPostView& view, const std::string& uid) override;
    void postViewTextTouchEndRun(KRPostView&, const std::shared_ptr<KRRichTextRun>& run) override;
    bool respondsToTextTouchEndRun() const override { return true; }

    void postReplyCellShouldRefresh(KRPostReplyCell& cell) override;
    void postReplyCellClickedImageView(
        KRPostReplyCell& cell, ui::ImageView& imageView, const std::string& imageID) override;
    void postReplyCellClickedReplyManagerButton(KRPostReplyCell& cell, ui::Button& button, int row) override;
    void postReplyCellClickedPraiseButton(KRPostReplyCell& cell, ui::Button& button, int row) override;
    void postReplyCellClickedHeadPortrait(KRPostReplyCell& cell, long uid, long imageID) override;
    void postReplyCellTextTouchEndRun(KRPostReplyCell&, const std::shared_ptr<KRRichTextRun>& run) override;

    void postSubReplyCellTouchEndRun(KRPostSubReplyCell&, const std::shared_ptr<KRRichTextRun>& run) override;
    bool respondsToTouchEndRun() const override { return true; }

    // Links open, telephone numbers ask first; other runs do nothing.
    void textTouchEndRun(const std::shared_ptr<KRRichTextRun>& run);
    void clickedheadPortraitWithUid(const std::string& uid);
    void clickedPindaoNameWithPindaoID(const std::string& pindaoID);
    void clickedImageWithText(const std::string& text, const std::string& imageID);
    void clickedImageWithText(const std::string& text, const std::string& imageID, const Post* post);
    // Observers of "clickedPostImage" and "clickedPostSuperCSImage".
    void clickedImage(const base::Json& userInfo);
    void clickedSuperCSImage(const base::Json& userInfo);
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void gestureLongPress(ui::GestureRecognizer& recognizer);
    // The empty list's prompt: a reply to the post.
    void replyBtnClick();
    void showHUD(bool success) override { sharing_.showHUD(success); }
    // The ids of a text's "[img:<id>]" tags (any case), in text order.
    static std::vector<std::string> pictureTagIds(const std::string& text);
    // A download button's file string: "[file", the attachment id, the tagged size with its "]", the
    // display size, the file name, joined by ":". Null when it has fewer than five pieces.
    struct DownloadFile {
        std::string attachmentId;
        std::string displaySize;
        std::string fileName;
    };
    static std::optional<DownloadFile> downloadFileFromString(const std::string& fileStr);
    // The last permission reply of the member, shared by every post page; null until one is fetched.
    static std::shared_ptr<KrvUserPm>& sharedUserPm() { return PostMenu::sharedUserPm(); }

    // ---- Reply box and reply actions ----
    void postZanAndReplyView(
        PostZanAndReplyView& view, const std::optional<std::string>& title, ui::Button& sender) override;
    // Tag 1 switches the reply order; 2 shares the post; others open the share actions.
    void toolBarBtnClicked(long tag);
    void showReplyPopView();
    void showReplyBoxViewIsTwoReply(bool twoReply, const std::optional<std::string>& replyID,
        const std::optional<std::string>& placeHoder);
    void toPostReplyViewControllerByReplyId(const std::string& replyId, long index, const std::string& name);
    void layerClicked(ui::Button& button, long row);
    void praiseBtnClicked(ui::Button& button, long row);
    void replyManagerView(ReplyManagerView& view, const std::string& selectedButtonTitle) override;
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    void setLongClickGesture() override;
    void clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;
    void delReply();
    // The reply box's results.
    void finishedReplyWithPostViewVcReplyBoxView(PostViewVcReplyBoxView& box, const std::string& msg,
        const std::string& point, const std::string& exp) override;
    void failedReplyWithPostViewVcReplyBoxView(PostViewVcReplyBoxView& box, const std::string& msg) override;
    void subReplySuccessPostViewVcReplyBoxView(
        PostViewVcReplyBoxView& box, const std::string& content) override;
    void subReplySuccessWithIndex(int32_t index, const std::string& content) override;
    void endReplyEditing();
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    // ---- Hooks that later work fills in ----
    void postViewClickedPrizeBtn(
        KRPostView&, const std::string& userName, int32_t, const std::string& uid) override
    {
        money_.prizeTapped(userName, uid);
    }
    void postViewClickedBuyBtn(KRPostView&, ui::Button& button) override { money_.buyTapped(button); }
    void postViewClickedReview() override { review_.showDialog(); }
    void postViewClickOpprove(const std::string& kindId, const std::string& channelName) override;
    void ClickThinkGoodBtn(ui::Button& button, ui::Label&) override { sharing_.praiseTapped(button); }
    bool respondsToClickThinkGoodBtn() const override { return true; }

    // ---- Sharing, praise and collect ----
    PostSharing& sharing() { return sharing_; }
    const PostSharing& sharing() const { return sharing_; }
    std::string postTitle() const { return sharing_.postTitle(); }
    std::string desc() const { return sharing_.desc(); }
    std::string url() const { return sharing_.url(); }
    static std::string fallbackShareUrl(const std::string& postId)
    {
        return PostSharing::fallbackShareUrl(postId);
    }
    static std::string shareText(const std::string& desc, const std::string& shareUrl)
    {
        return PostSharing::shareText(desc, shareUrl);
    }
    void handleShareUrlReply(const base::Json& reply) { sharing_.handleShareUrlReply(reply); }
    void handlePraisersReply(const ActionResult<std::vector<std::string>>& result)
    {
        sharing_.handlePraisersReply(result);
    }
    void handleShareRewardReply(const ActionResult<postactions::ShareReward>& result)
    {
        sharing_.handleShareRewardReply(result);
    }
    // The bottom bar's titles after "reply": share, collect, cancel the collection, the comment jump.
    void barTitleSelected(const std::string& title, ui::Button& sender);
    void shareBMoreBtn(ui::View& sender) override;
    // ---- Rewards and buying ----
    // The balance payment of a held order is confirmed by the alert of this tag.
    static constexpr long kBuyGiftPostAlertTag = 188;
    // The wallet's call-backs: a bought post loads again, the rewarders load again after a reward.
    void beginPullDownRefresh() override { updateData(); }
    void postViewControllerUpdatePrizeUser() override { money_.requestReward(); }
    PostMoney& money() { return money_; }
    const PostMoney& money() const { return money_; }
    void handleRewardListReply(const ActionResult<postactions::Rewarders>& result)
    {
        money_.handleRewardListReply(result);
    }
    void handleAccountInfoReply(
        const ActionResult<QMAccountInfo>& result, const std::string& userName, const std::string& uid)
    {
        money_.handleAccountInfoReply(result, userName, uid);
    }
    base::Json buyOrderParameters() const { return money_.buyOrderParameters(); }
    void buyGIftPostYes() { money_.buyGIftPostYes(); }
    void handleBalancePaymentReply(const ActionResult<ActionNone>& result)
    {
        money_.handleBalancePaymentReply(result);
    }
    void intoRecentlyVisitTableVCWithPostId(const std::string& postId, long type)
    {
        money_.intoRecentlyVisitTableVCWithPostId(postId, type);
    }
    // ---- Review of certification posts ----
    PostReview& review() { return review_; }
    const PostReview& review() const { return review_; }
    void setupReviewBtnForApplication() { review_.setupReviewBtnForApplication(); }
    void setupReviewBtnForStatus() { review_.setupReviewBtnForStatus(); }
    void clickNO(ui::View& sender) { review_.clickNO(sender); }
    void hidView() { review_.hidView(); }
    void handleReviewReply(bool accepted, int32_t authStatus, const std::string& reason)
    {
        review_.handleReviewReply(accepted, authStatus, reason);
    }
    void touchesBegan(const ui::Touch& touch) override { review_.touchesBegan(touch); }
    bool respondsToSubReplySuccessWithIndex() const override { return true; }

    // ---- More menu and moderation ----
    PostMenu& menu() { return menu_; }
    const PostMenu& menu() const { return menu_; }
    static constexpr long kDeletePostAlertTag = PostMenu::kDeletePostAlertTag;
    static constexpr long kEditForSlideAlertTag = PostMenu::kEditForSlideAlertTag;
    using MenuState = PostMenu::MenuState;
    using MenuItems = PostMenu::MenuItems;
    static MenuItems menuItems(const KrvUserPm& userPm, const MenuState& state)
    {
        return PostMenu::menuItems(userPm, state);
    }
    static std::string menuImage(const std::string& key) { return PostMenu::menuImage(key); }
    static const std::vector<std::string>& reportReasons() { return PostMenu::reportReasons(); }
    static std::string withReason(const std::string& caption, const std::string& msg)
    {
        return PostMenu::withReason(caption, msg);
    }
    static std::vector<std::shared_ptr<Pindao>> channelsOfKindReply(const base::Json& reply)
    {
        return PostMenu::channelsOfKindReply(reply);
    }
    // The post was deleted here: the page sends no counters back.
    bool postDeleted = false;
    void requstUserPm() { menu_.fetchUserPm({}); }
    void setPostTop(const std::string& postId, int32_t flag) { menu_.requestFlag(postId, flag, true); }
    void cancelPostTop(const std::string& postId, int32_t flag) { menu_.requestFlag(postId, flag, false); }
    void managerBtnClicked() { menu_.managerBtnClicked(); }
    void delPostBtnClicked() { menu_.delPostBtnClicked(); }
    void delPost() { menu_.delPost(); }
    void moveChannel() { menu_.moveChannel(); }
    void handleChannelKindReply(const base::Json& reply) { menu_.handleChannelKindReply(reply); }
    void setupDoDur() { menu_.setupDoDur(); }
    void showReportSheet() { menu_.showReportSheet(); }
    void postMoreBtnViewSelectedChannelId(PostMoreBtnView& view, const std::string& selectedChannelId)
    {
        menu_.postMoreBtnViewSelectedChannelId(view, selectedChannelId);
    }
    void postMoreBtnViewSelectedBtnArray(
        PostMoreBtnView& view, const std::vector<std::string>& selectedBtnArray)
    {
        menu_.postMoreBtnViewSelectedBtnArray(view, selectedBtnArray);
    }

    // The page as its parts' host.
    const std::string& hostPostId() const override { return postID_; }
    const std::shared_ptr<Post>& hostPost() const override { return post; }
    ui::ViewController& hostController() override { return *this; }
    void hostToast(const std::string& text) override { showToast(text); }
    std::shared_ptr<KRPostView> sharingHeader() const override { return postView_; }
    bool sharingLinkPost() const override { return hlink; }
    std::shared_ptr<PostShareTableViewCell> sharingRow() const override { return ShareCell(); }
    PostMoneyPage::Channel moneyChannel() const override
    {
        return {kindId, buyGiftPostChannel, buyMoneyPostChannel};
    }
    const std::shared_ptr<KRPostView>& moneyHeader() override { return postView(); }
    void moneyHeaderChanged() override;
    std::optional<std::string> moneyReviewCaption(const std::string& current) const override;
    bool moneyPrizeTapReviews() override;
    bool moneyAnonymousAuthor() const override { return niminUser == 1; }
    void moneyReload() override { updateData(); }
    const std::shared_ptr<KRPostView>& reviewHeader() override { return postView(); }
    State reviewState() const override { return {opproveModel, affiche, auth_status}; }
    PostMenuPage::Channel menuChannel() const override;
    std::shared_ptr<PostManagerViewDelegate> menuListDelegate() override;
    std::shared_ptr<ui::AlertViewDelegate> menuAlertDelegate() override;
    void menuReload() override { updateData(); }
    void menuOpenVisitors(long type) override { money_.intoRecentlyVisitTableVCWithPostId(postID_, type); }
    void menuPostDeleted() override;
    std::shared_ptr<ui::TableView> repliesTable() const override { return tableView_; }
    bool repliesShareHidden() const override { return hideShare_; }
    std::shared_ptr<KRPostReplyCellDelegate> repliesRowDelegate() override;
    std::shared_ptr<KRPostSubReplyCellDelegate> repliesSubRowDelegate() override;
    void repliesPromptTapped() override { replyBtnClick(); }
    void repliesOrderTapped() override { reverseBtnClick(); }

private:
    std::shared_ptr<PostViewController> self();
    // The delayed close after a failed first load.
    void closeAfterFailure();
    void showToast(const std::string& text);

    std::string postID_;
    bool hideShare_ = false;
    bool shareCellHidden_ = false;
    bool showShareViewFlag_ = false;

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<KRPostView> postView_;
    std::shared_ptr<ui::View> maskView_;
    std::shared_ptr<ui::ActivityIndicatorView> activityInd_;
    std::shared_ptr<PostZanAndReplyView> zanView_;
    std::weak_ptr<ui::Button> bgBtn_;
    std::weak_ptr<PostShareTableViewCell> shareCell_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
    std::vector<base::ObserverToken> observers_;
    // Replies to post-info requests overtaken by a newer one are dropped: each request counts up.
    unsigned postInfoSerial_ = 0;
    unsigned appliedPostInfoSerial_ = 0;
    // The first post-info reply arrived: later failures keep the page.
    bool loaded_ = false;
    // A long post text being laid out before it is shown.
    std::shared_ptr<void> postTextLayout_;

    // ---- Taps, pictures and downloads ----
    // Pushes a routed screen with the bottom bar hidden.
    void pushRoute(const char* route, const base::Json& parameters);
    // The download-key request and the transfer for a button reading "下载".
    void requestDownload(const std::shared_ptr<ui::Button>& button, const DownloadFile& file);
    // A preview of the file with that MD5, or the attachment pages; true when a preview was pushed.
    bool openDownloadedFile(const std::string& md5);

    // ---- Reply box and reply actions ----
    std::shared_ptr<PostViewVcReplyBoxView> boxView_;
    // The reply row at `row`, or null for a sub-reply row or a row out of the list.
    std::shared_ptr<KRReply> replyAtRow(long row) const;
    // Where `reply` is now, or -1 when it left the list.
    long rowOfReply(const std::shared_ptr<KRReply>& reply) const;
    // Whether `button` still shows `reply` (its reply row may have been reused meanwhile).
    static bool buttonShowsReply(const ui::View& button, const std::shared_ptr<KRReply>& reply);

    // ---- Parts ----
    PostSharing sharing_{*this, *this};
    PostMoney money_{*this, *this};
    PostReview review_{*this, *this};
    PostMenu menu_{*this, *this};
    PostReplyList replies_{*this, *this};
};
