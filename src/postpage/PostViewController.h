#pragma once

#include "channeladmin/public/GZOpproveView.h"
#include "composer/public/PostViewVcReplyBoxView.h"
#include "postpage/PostMoreBtnView.h"
#include "postpage/ReviewView.h"
#include "postpage/public/KRPostReplyCell.h"
#include "postpage/public/KRPostSubReplyCell.h"
#include "postpage/public/KRPostView.h"
#include "postpage/public/PostPageActions.h"
#include "postpage/public/PostShareTableViewCell.h"
#include "postpage/public/PostZanAndReplyView.h"
#include "postpage/public/SubReplyDelegate.h"
#include "posts/public/ReplyManagerView.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/screens/KRViewController.h"
#include "wallet/public/GZPurchaseToolPage.h"
#include "web/BridgeHandler.h"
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
class ReviewView;
class GZOpproveView;
class GZOpproveView2;
class applyModel;
namespace kits {
class RefreshFooter;
}
namespace ui {
class LongPressGestureRecognizer;
}

// The post page: the post as the table's header, the share row, the flat list of replies and their
// sub-replies, and the bottom praise and reply bar. One class in several files by theme:
// PostViewController.cpp loading and state, PostViewControllerReplies.cpp the reply list and its
// paging, PostViewControllerTaps.cpp taps, pictures and downloads, PostViewControllerReplyActions.cpp
// the reply box and the reply rows' actions.
// PostViewControllerShare.cpp sharing, praising and collecting the post.
// PostViewControllerMoney.cpp the rewarders, the reward sheet, buying and the buyers and visitors.
// PostViewControllerReview.cpp the review of certification posts and the review button's states.
// PostViewControllerModerate.cpp deleting, moving, the template, editing and reporting the post.
// PostViewControllerMenu.cpp the more menu, the permission it reads, the post's flags and
// recommendation.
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
                           public GZOpproveViewDelegate,
                           public GZOpproveView2Delegate,
                           public ReviewViewDelegate,
                           public SubReplyDelegate,
                           public PostMoreBtnViewDelegate {
public:
    // The flat list of table section 1: each reply's row, then its sub-replies' rows.
    using ReplyList = std::vector<std::shared_ptr<KRPost>>;
    // A reply's own row (exactly a reply), not one of its sub-replies.
    static bool isReplyRow(const std::shared_ptr<KRPost>& row);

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
    bool pullOrder = false;
    bool pullOrderShowHud = false;
    bool sortNow = false;
    int32_t pm = 0;
    bool isHlink() const { return hlink; }
    bool hlink = false;
    bool isClicked() const { return clicked; }
    bool clicked = false;
    bool newReplyView = false;
    bool stopReply = false;
    bool slidePicture = false;
    bool showMubanBtn = false;
    int32_t currentRow = 0;
    std::optional<std::string> praiseUsers;
    int32_t praiseNum = 0;
    std::vector<std::shared_ptr<Post>> praiseList;
    std::string telephoneNumberStr;
    std::shared_ptr<Post> post;
    std::string shareUrl;
    int32_t niminUser = 0;
    // Replies the member added on this page.
    int32_t replyNum = 0;
    // The post's reply count at load.
    int32_t totalReply = 0;
    std::vector<std::string> flagArray;
    base::Json responseObject;
    std::string hlinkShareDesc;
    // The channels the last move offered.
    std::vector<std::shared_ptr<Pindao>> pindaoArrM;
    int32_t k_status = 0;
    int32_t auth_status = 0;
    float offY = 0;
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
    const std::shared_ptr<ui::View>& emptyView();
    std::shared_ptr<ui::Button> emptyBtn() const { return emptyBtn_.lock(); }
    // The dimming button the reply bar lives in while it shows.
    std::shared_ptr<ui::Button> bgBtn() const override { return bgBtn_.lock(); }
    std::shared_ptr<ui::Label> prizeCountLabel;
    std::shared_ptr<ui::Button> prizeCountBtn;
    std::shared_ptr<PostShareTableViewCell> ShareCell() const { return shareCell_.lock(); }
    std::shared_ptr<KRPostReplyCell> replyCell() const { return replyCell_.lock(); }
    std::shared_ptr<ReportPost> report;
    std::shared_ptr<ui::View> coverView;
    std::shared_ptr<ReviewView> reviewView;
    std::shared_ptr<GZOpproveView> opproveView;
    std::shared_ptr<GZOpproveView2> opproveView2;
    std::weak_ptr<PostMoreBtnView> postMoreBtnView;

    // The flat list of reply and sub-reply rows.
    ReplyList& replyList() { return replyList_; }
    const ReplyList& replyList() const { return replyList_; }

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
        int32_t pm = 0;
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
    static std::string postInfoFailureText(const base::Json& reply);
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
    // Asks for the next page of replies; `footer` ends refreshing when the page arrives.
    void requestReplys(const std::shared_ptr<kits::RefreshFooter>& footer);
    void handleRepliesReply(const base::Json& reply, const std::shared_ptr<kits::RefreshFooter>& footer);
    void addListToReplyList(const base::Json& list);
    // Empties the list for a new first page: pages asked for the old list are dropped on arrival.
    void dropReplyList();
    // Flips the order and asks the first page of the other order.
    void switchReplyOrder();
    void removeReplyToReplyListWithIndex(long index);
    void insertSubReplyToReplyList(const base::Json& record, long index);
    void gotoRow(long row, long section, bool bottom = false, bool animated = true);
    void reverseBtnClick();
    // The list operations alone, for the page and for whoever holds such a list.
    static void appendReplyPage(ReplyList& list, const base::Json& items);
    static void removeReply(ReplyList& list, long index);
    static void insertSubReply(ReplyList& list, const base::Json& record, long index);
    // "begin" of the next page.
    static std::string nextBegin(const ReplyList& list);
    // A sub-reply's display line and size.
    static void measureSubReply(KRSubReply& subReply);
    // The height of section 1's footer for these rows.
    static double replyFooterHeight(const ReplyList& list);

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
    // Share results.
    void showMsg();
    void showErrorMsg(const std::string& error);
    void showHUD(bool success) override;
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
    static std::shared_ptr<KrvUserPm>& sharedUserPm();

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
    void requstUserPm();
    void getShareUrl();
    void cachePindaoKind();
    // Refreshes the share row with the share data.
    void showShareView();
    void requestPraise();
    void requestReward();
    void managerBtnClicked();
    // The header's reward button dressed for review: for an application, then by the review state.
    void setupReviewBtnForApplication();
    void setupReviewBtnForStatus();
    void keyboardWasShown(const base::Json& userInfo);
    void keyboardWillBeHidden(const base::Json& userInfo);
    void postViewClickedPrizeBtn(
        KRPostView& view, const std::string& userName, int32_t imageID, const std::string& uid) override;
    void postViewClickedBuyBtn(KRPostView& view, ui::Button& button) override;
    void postViewClickedReview() override;
    void postViewClickOpprove(const std::string& kindId, const std::string& channelName) override;
    void ClickThinkGoodBtn(ui::Button& button, ui::Label& prizeCountLabel) override;
    bool respondsToClickThinkGoodBtn() const override { return true; }

    // ---- Sharing, praise and collect ----
    // The post's title, or "标题" for an untitled post.
    std::string postTitle() const;
    // A web-page post's share description, else the header's plain texts joined.
    std::string desc() const;
    // The share address: the service's, else the post's page on the community site.
    std::string url() const;
    // The post's page on the community site; the id goes in as one path segment.
    static std::string fallbackShareUrl(const std::string& postId);
    // The shared text: "描述//" and the description, cut after 80 characters and followed by the address.
    static std::string shareText(const std::string& desc, const std::string& shareUrl);
    // Replies, also a transport failure's user info (no "ret").
    void handleShareUrlReply(const base::Json& reply);
    void handlePraisersReply(const ActionResult<std::vector<std::string>>& result);
    void handleShareRewardReply(const ActionResult<postactions::ShareReward>& result);
    // The bottom bar's titles after "reply": share, collect, cancel the collection, the comment jump.
    void barTitleSelected(const std::string& title, ui::Button& sender);
    // Shares once the share address is known (asking for it first when needed); the menu points at
    // `anchor`.
    void sharePost(const std::shared_ptr<ui::View>& anchor);
    // Opens the share menu with the post's picture, text, title and address.
    void shareBtnClicked(const std::shared_ptr<ui::View>& anchor);
    void shareBMoreBtn(ui::View& sender) override;
    // Reports a share to the service and shows the points and experience it earned.
    void showMsgWithExpAndPoints();
    static void viewOnWillDisplay(ui::ViewController& editor, long shareType);
    // Puts the last praisers' count and the reader's praise onto a new share row.
    void applyPraisers();
    // ---- Rewards and buying ----
    // The balance payment of a held order is confirmed by the alert of this tag.
    static constexpr long kBuyGiftPostAlertTag = 188;
    // The wallet's call-backs: a bought post loads again, the rewarders load again after a reward.
    void beginPullDownRefresh() override;
    void postViewControllerUpdatePrizeUser() override;
    // The rewarders' reply: the header's list, count and label; a failed reply changes nothing.
    void handleRewardListReply(const ActionResult<postactions::Rewarders>& result);
    // The account reply of a reward tap for that author: the reward sheet, or nothing for a refusal.
    void handleAccountInfoReply(
        const ActionResult<QMAccountInfo>& result, const std::string& userName, const std::string& uid);
    // The order the buy button hands to the purchase tool.
    base::Json buyOrderParameters() const;
    // Pays the order held in responseObject from the balance.
    void buyGIftPostYes();
    void handleBalancePaymentReply(const ActionResult<ActionNone>& result);
    // The post's buyers (type 1) or visitors (type 0), pushed.
    void intoRecentlyVisitTableVCWithPostId(const std::string& postId, long type);
    // ---- Review of certification posts ----
    // The pass / reject dialog, a review panel and the rejection dialog's reason sheet answer here.
    void clickYES(ui::View& sender) override;
    void clickNO(ui::View& sender) override;
    void clickYesWithView(GZOpproveView2& view) override;
    void clickNoWithView(GZOpproveView2& view) override;
    // The cover was tapped: every review dialog goes.
    void hidView();
    // Applies a review reply: `authStatus` 1 passed, 2 rejected with `reason`.
    void handleReviewReply(bool accepted, int32_t authStatus, const std::string& reason);
    void handleReviewFailure();
    void touchesBegan(const ui::Touch& touch) override;
    bool respondsToSubReplySuccessWithIndex() const override { return true; }

    // ---- Deleting, moving, template, editing, reporting ----
    static constexpr long kDeletePostAlertTag = 1;
    // The slide request of a post without pictures offers to edit it first.
    static constexpr long kEditForSlideAlertTag = 189;
    // The reasons the report sheet offers, in order.
    static const std::vector<std::string>& reportReasons();
    // "%@:%@" of a localised caption and the service's reason; a reply without one names the network.
    static std::string withReason(const std::string& caption, const std::string& msg);
    // The post was deleted here: the page sends no counters back.
    bool postDeleted = false;
    // Asks to confirm the deletion of the post.
    void delPostBtnClicked();
    // Deletes the post; the opener drops its row and the page closes.
    void delPost();
    // Offers the channels of the post's kind to move it to.
    void moveChannel();
    // The channels of a channel-kind reply, in order; none for a reply without a list.
    static std::vector<std::shared_ptr<Pindao>> channelsOfKindReply(const base::Json& reply);
    // Opens the move sheet with the reply's channels, or shows its message when there are none.
    void handleChannelKindReply(const base::Json& reply);
    // Makes the post its channel's posting template.
    void setupDoDur();
    // Opens the long-post composer on the post.
    void EditingSubject(
        const std::string& title, const std::string& content, const std::optional<std::string>& place);
    // Opens the report-reason sheet.
    void showReportSheet();
    // The report sheet's outcome: marks the shown post as reported.
    void setupReport(bool success);
    void postMoreBtnViewSelectedChannelId(
        PostMoreBtnView& view, const std::string& selectedChannelId) override;
    void postMoreBtnViewSelectedBtnArray(
        PostMoreBtnView& view, const std::vector<std::string>& selectedBtnArray) override;

    // ---- More menu, flags and recommendation ----
    // What the more menu is chosen from, read off the page.
    struct MenuState {
        std::string viewerId;
        std::string authorId;
        // The channel the opener named; empty when it named none.
        std::string kindId;
        std::vector<std::string> flagArray;
        bool stopReply = false;
        bool slidePicture = false;
        bool showMubanBtn = false;
        bool hlink = false;
        bool fmChannel = false;
        bool buyGiftPostChannel = false;
        bool buyMoneyPostChannel = false;
        bool tjPost = false;
        bool tjTop = false;
        bool report = false;
        long kStatus = 0;
    };
    struct MenuItems {
        // Title keys, in the order shown (not yet localised).
        std::vector<std::string> keys;
        // The flag scan's verdict on comments: set once "禁止评论" is among the flags.
        bool stopReply = false;
    };
    // The items the viewer with `userPm` gets for `state`.
    static MenuItems menuItems(const KrvUserPm& userPm, const MenuState& state);
    // The pop-up list's image base name for a title key; empty for an unknown key.
    static std::string menuImage(const std::string& key);
    MenuState menuState() const;
    // Asks for the member's permission; a successful answer fills the shared slot, then `then` runs
    // while the page lives.
    void fetchUserPm(std::function<void(const KrvUserPm&)> then);
    // Builds the list from the record and shows it.
    void managerViewShow(const KrvUserPm& userPm);
    // A chosen title of the more menu (the reply grid is told apart before).
    void menuTitleSelected(const std::string& title);
    void setPostTop(const std::string& postId, int32_t flag);
    void cancelPostTop(const std::string& postId, int32_t flag);
    // Sets or clears one flag; on success the page's names and comments state follow.
    void requestFlag(const std::string& postId, int32_t flag, bool set);
    void seHotCancel();
    void setRecommendPostTopWithType(int32_t type);
    void cannelRecommendPostTopWithType(int32_t type);
    void handleHotPostTop(const std::string& postId, int32_t topFlag);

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
    std::shared_ptr<ui::View> emptyView_;
    std::weak_ptr<ui::Button> emptyBtn_;
    std::weak_ptr<ui::Button> bgBtn_;
    std::weak_ptr<PostShareTableViewCell> shareCell_;
    std::weak_ptr<KRPostReplyCell> replyCell_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longPress_;
    std::shared_ptr<kits::RefreshFooter> footer_;
    ReplyList replyList_;
    std::vector<base::ObserverToken> observers_;
    // Replies to requests overtaken by a newer one are dropped: each post-info request and each
    // replacement of the list counts up.
    unsigned postInfoSerial_ = 0;
    unsigned appliedPostInfoSerial_ = 0;
    unsigned listSerial_ = 0;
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

    // ---- Sharing, praise and collect ----
    bool shareUrlAsked_ = false;
    // A share tapped before the share address arrived waits for it; only the last tap's anchor.
    bool shareWaiting_ = false;
    std::weak_ptr<ui::View> shareAnchor_;
    // Kept for share rows made after the praisers arrived.
    std::optional<long> praiserCount_;
    bool praisedByReader_ = false;
    // ---- Review of certification posts ----
    // Sends the review; `authStatus` 1 passes, 2 rejects with `reason`.
    void requestReview(int32_t authStatus, const std::string& reason);
    // The review state shown on the header's reward button.
    void dressReviewBtn(bool passed, bool enabled, const char* title);
    // Waiting and passed look the same whatever told the state; false for another state.
    bool dressWaitingOrPassed(int status);
};
