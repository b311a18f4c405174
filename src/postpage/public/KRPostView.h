#pragma once

#include "audio/public/TopicMusicPlayerView.h"
#include "models/certification/KRVMineOpproveTagModel.h"
#include "models/posts/Post.h"
#include "postpage/public/PostPageActions.h"
#include "posts/public/KRPostListButton.h"
#include "posts/public/OpproveTagButtons.h"
#include "richtext/public/KRCoreTextView.h"
#include "uikit/text/TRMAuthorityLabel.h"
#include "uikit/text/TRMGradeLabel.h"
#include "uikit/text/TRMRoleLabel.h"

#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KRPostView;
class MusicInfo;

// What the post header shows, built from the post's model and what the post-info reply said of it.
struct PostHeader {
    // Null: the header shows nothing yet.
    std::shared_ptr<Post> post;
    // The body, split and sized.
    KRCoreTextArray elements;
    // A link post: the body is the web page of `webContent`. Switching it on starts the spinner.
    bool richText = false;
    std::string webContent;
    // A music post's own music entry: the body becomes the player bar, which shows that track. Null
    // for any other post.
    std::shared_ptr<MusicInfo> music;
    // 0 not paid, 1 paid in the community's points, 2 paid in money.
    int buyPostViewFlag = 0;
    bool haveBuyPost = false;
    // Post trading is on and the channel sells posts for money: a paid post shows no purchase area.
    bool openTradingAuth = false;
};

// The post page's part that owns the header: every tap of the header lands here; the header sends no
// request itself.
class KRPostViewDelegate {
public:
    virtual ~KRPostViewDelegate() = default;
    // The body changed its height (a picture or card arrived): recompute the header's frame.
    virtual void postViewShouldRefresh(KRPostView& view) = 0;
    virtual void postViewClickedImageView(
        KRPostView& view, ui::ImageView& imageView, const std::string& imageID)
        = 0;
    virtual void postViewClickedHeadPortrait(KRPostView& view, const std::string& uid, int32_t imageID) = 0;
    virtual void postViewClickedPindaoName(
        KRPostView& view, const std::string& pindaoName, const std::string& pindaoID)
        = 0;
    virtual void postViewClickedDownloadBtn(KRPostView& view, ui::Button& button, const std::string& fileStr)
        = 0;
    // The reward button: the author to reward.
    virtual void postViewClickedPrizeBtn(
        KRPostView& view, const std::string& userName, int32_t imageID, const std::string& uid)
        = 0;
    // A rewarding member's head.
    virtual void postViewClickedPrizeUserIcon(KRPostView& view, const std::string& uid) = 0;
    virtual void postViewClickedBuyBtn(KRPostView& view, ui::Button& button) = 0;
    // The page's review action; the header never sends it.
    virtual void postViewClickedReview() = 0;
    // A certification tag: its certification channel's id and the tag's title.
    virtual void postViewClickOpprove(const std::string& kindId, const std::string& channelName) = 0;
    virtual void postViewTextTouchBeginRun(KRPostView&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual void postViewTextTouchEndRun(KRPostView&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual void postViewTextTouchCanceledRun(KRPostView&, const std::shared_ptr<KRRichTextRun>&) { }
    virtual bool respondsToTextTouchBeginRun() const { return false; }
    virtual bool respondsToTextTouchEndRun() const { return false; }
    virtual bool respondsToTextTouchCanceledRun() const { return false; }
    // The music bar stepped to the previous / next audio.
    virtual void SwitchToTheOnA() { }
    virtual void SwitchToTheOnNext() { }
};

// A rewarding member's round head under the reward button.
class prizeUserBtn : public ui::Button {
public:
    static std::shared_ptr<prizeUserBtn> make() { return std::make_shared<prizeUserBtn>(); }
    const std::string& uid() const { return uid_; }
    void setUid(std::string uid) { uid_ = std::move(uid); }

private:
    std::string uid_;
};

// The header of the post page's table: channel bar, author row with badges and certification tags,
// subject, body (element stack, link post's web page or the music bar), location, and below the body
// either the reward area or the purchase area of a paid post. It sizes itself on every layout and
// installs itself again as the table's header, so the table follows a page that finished loading or a
// reward list that arrived. Create with make().
class KRPostView : public ui::View,
                   public ui::WebViewDelegate,
                   public TopicMusicPlayerViewDelegate,
                   public KRCoreTextViewDelegate {
public:
    // The music bar exists only when the streamer is in an audio channel at this moment.
    static std::shared_ptr<KRPostView> make(ui::Rect frame = {});
    explicit KRPostView(ui::Rect frame);

    // Who answers the header's taps, the screen links open from and toasts show on (the post page),
    // and the table the header installs itself in.
    void attach(std::weak_ptr<KRPostViewDelegate> delegate, std::weak_ptr<ui::ViewController> screen,
        std::weak_ptr<ui::TableView> table);
    void setTable(std::weak_ptr<ui::TableView> table) { tableView_ = std::move(table); }
    // Shows `header` (the music bar and the web page's spinner at once) and fills the sub-views.
    void configure(const PostHeader& header);
    const PostHeader& shown() const { return header_; }
    bool isRichText() const { return richText_; }
    bool isFMChannel() const { return fmChannel_; }
    bool isHaveBuyPost() const { return header_.haveBuyPost; }
    bool isOpenTradingAuth() const { return header_.openTradingAuth; }
    // The rewarding members; only uid and userImageId are read. addUserIconBtn shows them.
    void setRewarders(postactions::Rewarders rewarders) { rewarders_ = std::move(rewarders); }
    const postactions::Rewarders& rewarders() const { return rewarders_; }

    // Replaces the certification tag buttons; the records are not kept.
    void setOpproveTagArray(const std::vector<KRVMineOpproveTagModel>& records);

    // Fills the sub-views from what the header shows.
    void updateData();
    void layoutSubviews() override;
    // Rebuilds the rewarding members' heads (at most 18; the label counts all).
    void addUserIconBtn();
    // Lays out the purchase area below the body.
    void setupBuyView();

    // The header's height before layout: body, subject, the rows above and the location line.
    static float heightFromRegularMatchArray(const KRCoreTextArray& array, const Post& post);
    // The page a link post's body shows: `body` in the wrapper whose height sizes the view, in the
    // font, size and colour of a text body, flush with the text bodies' edges.
    static std::string webBodyPage(const std::string& body, float fontSize, const gfx::Color& color);
    // The subject's height: at most two lines of its font.
    static float getPostTitleHeightByPost(const Post& post);

    // ---- Sub-views ----
    const std::shared_ptr<ui::Button>& txView() const { return txView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<TRMGradeLabel>& gradeLabel() const { return gradeLabel_; }
    const std::shared_ptr<TRMRoleLabel>& roleLabel() const { return roleLabel_; }
    const std::shared_ptr<TRMAuthorityLabel>& authorLabel() const { return authorLabel_; }
    const std::shared_ptr<KRPostListButton>& browseBtn() const { return browseBtn_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Button>& fromPindaoName() const { return fromPindaoName_; }
    const std::shared_ptr<ui::ImageView>& PindaoImage() const { return pindaoImage_; }
    const std::shared_ptr<ui::ImageView>& signImage() const { return signImage_; }
    const std::shared_ptr<ui::Label>& subjectLabel() const { return subjectLabel_; }
    const std::shared_ptr<KRCoreTextView>& contentTextView() const { return contentTextView_; }
    const std::shared_ptr<ui::WebView>& richTextWebView() const { return richTextWebView_; }
    // Null unless the streamer was in an audio channel when the header was made.
    const std::shared_ptr<TopicMusicPlayerView>& fmView() const { return fmView_; }
    const std::shared_ptr<ui::ImageView>& loctionIco() const { return loctionIco_; }
    const std::shared_ptr<ui::Label>& loctionAddr() const { return loctionAddr_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& actionView() const { return actionView_; }
    const std::vector<std::shared_ptr<KRVOpproveButton>>& tagBtnArrM() const { return tags_.tagBtnArrM(); }
    float nextTagBtnX() const { return tags_.nextTagBtnX(); }
    float nextTagBtnCenterY() const { return tags_.nextTagBtnCenterY(); }
    int contentTextViewY() const { return contentTextViewY_; }

    const std::shared_ptr<ui::Button>& prizeBtn() const { return prizeBtn_; }
    const std::shared_ptr<ui::Label>& prizeUserLabel() const { return prizeUserLabel_; }
    const std::shared_ptr<ui::ImageView>& bottomLine() const { return bottomLine_; }
    const std::shared_ptr<ui::View>& buyView() const { return buyView_; }
    const std::shared_ptr<ui::View>& coverView() const { return coverView_; }
    const std::shared_ptr<ui::Label>& coverLabel1() const { return coverLabel1_; }
    const std::shared_ptr<ui::Label>& coverLabel2() const { return coverLabel2_; }
    const std::shared_ptr<ui::Button>& buyPostBtn() const { return buyPostBtn_; }
    const std::shared_ptr<ui::Label>& buyCountLabel() const { return buyCountLabel_; }
    const std::vector<std::shared_ptr<prizeUserBtn>>& prizeListArrM() const { return prizeListArrM_; }

    // ---- What the header's parts report ----
    bool shouldStartLoadWithRequest(
        ui::WebView&, const ui::WebRequest&, ui::WebViewNavigationType, const ui::WebFrame&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void LastOneAudios() override;
    void NextHeadAudios() override;
    void coreTextViewShouldRefresh(KRCoreTextView& view) override;
    void coreTextViewClickedImageView(
        KRCoreTextView& view, ui::ImageView& imageView, const std::string& imageID) override;
    void coreTextViewClickedDownloadBtn(
        KRCoreTextView& view, ui::Button& button, const std::string& fileStr) override;
    void coreTextViewTextTouchBeginRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run) override;
    void coreTextViewTextTouchEndRun(KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run) override;
    void coreTextViewTextTouchCanceledRun(
        KRCoreTextView&, const std::shared_ptr<KRRichTextRun>& run) override;
    bool respondsToTextTouchBeginRun() const override;
    bool respondsToTextTouchEndRun() const override;
    bool respondsToTextTouchCanceledRun() const override;

private:
    static gfx::Image bundleImage(const std::string& name);
    void setRichText(bool richText);
    void setMusicTrack(std::shared_ptr<MusicInfo> track);
    void initUI();
    void initRewardUI();
    void clickedHeadPortrait();
    void clickedPindaoName();
    void opproveBtnClick(long kindId, const std::string& title);
    void prizeBtnClick();
    void buyPostBtnClick(ui::Button& button);
    // The price and the hidden-content texts of a paid post.
    void updateBuyTexts();
    // The area below the body and the header's height; `bodyBottom` is where the body ends.
    void layoutRewardArea(double bodyBottom);
    // The web page's height once its three height scripts have answered.
    void applyWebHeight(double scrollHeight, double offsetHeight, double wrapperHeight);

    PostHeader header_;
    postactions::Rewarders rewarders_;
    std::weak_ptr<KRPostViewDelegate> delegate_;
    std::weak_ptr<ui::ViewController> screen_;
    std::weak_ptr<ui::TableView> tableView_;
    bool richText_ = false;
    bool fmChannel_ = false;
    int contentTextViewY_ = 0;

    std::shared_ptr<ui::ImageView> headBg_;
    std::shared_ptr<ui::Button> txView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<TRMGradeLabel> gradeLabel_;
    std::shared_ptr<TRMRoleLabel> roleLabel_;
    std::shared_ptr<TRMAuthorityLabel> authorLabel_;
    std::shared_ptr<KRPostListButton> browseBtn_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Button> fromPindaoName_;
    std::shared_ptr<ui::ImageView> pindaoImage_;
    std::shared_ptr<ui::ImageView> signImage_;
    std::shared_ptr<ui::Label> subjectLabel_;
    std::shared_ptr<KRCoreTextView> contentTextView_;
    std::shared_ptr<ui::WebView> richTextWebView_;
    std::shared_ptr<TopicMusicPlayerView> fmView_;
    std::shared_ptr<ui::ImageView> loctionIco_;
    std::shared_ptr<ui::Label> loctionAddr_;
    std::shared_ptr<ui::ActivityIndicatorView> actionView_;
    OpproveTagButtons tags_;

    std::shared_ptr<ui::Button> prizeBtn_;
    std::shared_ptr<ui::Label> prizeUserLabel_;
    std::shared_ptr<ui::ImageView> bottomLine_;
    std::shared_ptr<ui::View> buyView_;
    std::shared_ptr<ui::View> coverView_;
    std::shared_ptr<ui::Label> coverLabel1_;
    std::shared_ptr<ui::Label> coverLabel2_;
    std::shared_ptr<ui::Button> buyPostBtn_;
    std::shared_ptr<ui::Label> buyCountLabel_;
    std::vector<std::shared_ptr<prizeUserBtn>> prizeListArrM_;
};
