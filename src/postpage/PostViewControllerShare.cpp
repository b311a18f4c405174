/*
 * Supplies the page's share title, text and address, opens the share menu, and keeps the praise
 * and collect buttons in step with the service. A share starts in sharePost, which waits for
 * getShareUrl if no address is known; handleShareUrlReply then resumes it through shareBtnClicked,
 * and the menu opens once its picture has loaded. A successful share is reported by
 * showMsgWithExpAndPoints and its reward shown by handleShareRewardReply. The praise count and
 * mark live in praiserCount_ and praisedByReader_, so a share row made later can be filled from
 * them.
 */
#include "postpage/PostViewController.h"

#include "models/ChannelActions.h"
#include "models/Post.h"
#include "postpage/ShareContent.h"
#include "posts/public/KRCollection.h"
#include "posts/public/KRPraise.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/ShareMenu.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Text.h"
#include "core/app/ChannelKind.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/store/HNPShareCacher.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/ProgressHUD.h"
#include "kits/ShareSheet.h"
#include "ui/NavigationController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string shareWord(std::string_view key)
{
    return QLLocalizable::localizedString(key);
}

// A reply value as the score toast shows it; a missing one is 0.
} // namespace

// ---- Share data -----------------------------------------------------------------------------

std::string PostViewController::postTitle() const
{
    // A missing post, a missing title and an empty title all end in the same fallback word, so a
    // share does not go out untitled.
    const std::string title = post ? post->title.value_or("") : std::string();
    return title.empty() ? "标题" : title;
}

// A page with hlink set has its own text. Otherwise the pieces of kind 0 are joined in order with
// nothing between them, and pieces of other kinds are skipped; before postView_ exists the result
// is empty.
std::string PostViewController::desc() const
{
    if (hlink)
        return hlinkShareDesc;
    std::string text;
    if (postView_)
        for (const auto& element : postView_->regularMatchArray)
            if (element && element->kind == 0)
                text += element->string;
    return text;
}

// Gives an address even before the service has answered. shareUrl itself stays empty until then,
// because getShareUrl and sharePost read its emptiness as "no answer yet".
std::string PostViewController::url() const
{
    return shareUrl.empty() ? fallbackShareUrl(postID_) : shareUrl;
}

std::string PostViewController::fallbackShareUrl(const std::string& postId)
{
    // The id may come from a push payload or a link: it must stay one segment of the path.
    return KRAppSetting::communitySiteBase() + "app/" + QuilTools::getApp_kindNoTolvex() + "/post/"
        + base::percentEncode(postId);
}

// The text for the share menu. The share row shows the same contentText without this prefix.
std::string PostViewController::shareText(const std::string& desc, const std::string& shareUrl)
{
    return "描述//" + PostShareTableViewCell::contentText(desc, shareUrl);
}

void PostViewController::getShareUrl()
{
    // One request per page: a share tapped meanwhile waits for its answer.
    if (!shareUrl.empty() || shareUrlAsked_)
        return;
    // Not reset after a failure, and it need not be: handleShareUrlReply fills shareUrl whatever
    // comes back, so one request settles the address for this page.
    shareUrlAsked_ = true;
    requestScope().add(NetRequest::urlStr(
        ApiUrl::getShareUrl(), base::Json{{"app_kind", QuilTools::getApp_kind()}, {"post_id", postID_}},
        [this](const base::Json& reply) { handleShareUrlReply(reply); },
        [this](const net::HttpError&) { handleShareUrlReply(base::Json()); }));
}

// The error path passes a null reply, which holds no url. It ends with the fallback address, just
// like a reply whose url is missing, empty or not a string.
void PostViewController::handleShareUrlReply(const base::Json& reply)
{
    const base::Json* address = base::find(reply, "url");
    if (address && address->is_string() && !address->get<std::string>().empty())
        shareUrl = address->get<std::string>();
    else
        shareUrl = fallbackShareUrl(postID_);
    // The row's text may carry the address too.
    showShareView();
    // shareUrl is set by now, which shareBtnClicked needs because it reads the member directly.
    // The flag is cleared first so that one waiting tap opens one menu. The anchor may be gone and
    // arrive as null.
    if (shareWaiting_) {
        shareWaiting_ = false;
        shareBtnClicked(shareAnchor_.lock());
    }
}

void PostViewController::showShareView()
{
    auto cell = ShareCell();
    if (!cell)
        return;
    // Set before the text, which is built from the cell's own address, so that both carry the same
    // one.
    cell->shareURL = url();
    cell->shareTitle = postTitle();
    cell->shareDesc = PostShareTableViewCell::contentText(desc(), cell->shareURL);
}

void PostViewController::cachePindaoKind()
{
    // A result other than -1 means the channel is already known and needs no request.
    if (!post || HNPCircleJumpTool::channelWithId(std::to_string(post->pindaoID)) != -1)
        return;
    const std::string channelId = std::to_string(post->pindaoID);
    // The callback owns a copy of the key and does not touch the page, so it needs neither the
    // post nor this.
    ActionRequest::send(requestScope(), channelactions::FetchChannelRecord{channelId},
        [key = channelRecordKey(channelId)](const ActionResult<channelactions::ChannelRecord>& result) {
            kits::ProgressHUD::dismiss();
            // The channel opener trusts what it finds here: only a record the service gave is kept.
            if (result.isDone())
                KRVUrlCacher().insertUrlStr(key, result.data().reply);
        });
}

// ---- Praise -----------------------------------------------------------------------------------

void PostViewController::ClickThinkGoodBtn(ui::Button& button, ui::Label&)
{
    // The tap is not repeated after the login; the reader has to praise again.
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), self(), ScreenRouter::How::Present);
        return;
    }
    const std::string author = post ? post->uid : std::string();
    // Held weakly because the button belongs to a table cell, which may be gone before the answer
    // comes.
    const std::weak_ptr<ui::Button> weakButton = std::static_pointer_cast<ui::Button>(button.sharedView());
    auto completed = [this, weakButton](bool success, const std::string& msg, const auto&) {
        // Runs after a refusal too, so the count is read again from the service whatever the
        // outcome.
        requestPraise();
        if (!success) {
            showToast(msg);
            return;
        }
        if (auto tapped = weakButton.lock()) {
            // The mark flips only after the service has agreed. A selected button sends a cancel
            // and, once accepted, ends unselected with praisedByReader_ false.
            tapped->setSelected(!tapped->isSelected());
            praisedByReader_ = tapped->isSelected();
        }
    };
    const std::string reader = BrintUtil::getUdidStr();
    if (button.isSelected())
        requestScope().add(
            KRPraise::cancelPraiseWithKindId(postID_, author, reader, 1, std::move(completed)));
    else
        requestScope().add(KRPraise::praiseWithKindId(postID_, author, reader, 1, std::move(completed)));
}

void PostViewController::requestPraise()
{
    ActionRequest::send(requestScope(), postactions::FetchPraisers{postID_},
        [this](const ActionResult<std::vector<std::string>>& result) { handlePraisersReply(result); });
}

void PostViewController::handlePraisersReply(const ActionResult<std::vector<std::string>>& result)
{
    // A refusal would show nobody praised the post: only an answer the service stands by counts.
    if (!result.isDone())
        return;
    // Ids are compared as numbers, so "042" and "42" are the same reader; text without leading
    // digits reads as 0.
    const long long reader = std::atoll(BrintUtil::getUdidStr().c_str());
    const long count = static_cast<long>(result.data().size());
    const bool readerPraised = std::any_of(result.data().begin(), result.data().end(),
        [reader](const std::string& uid) { return std::atoll(uid.c_str()) == reader; });
    praiserCount_ = count;
    // This only turns the mark on. A list without the reader leaves the button alone; clearing it
    // is the work of the cancel path in ClickThinkGoodBtn.
    if (readerPraised) {
        praisedByReader_ = true;
        if (prizeCountBtn)
            prizeCountBtn->setSelected(true);
    }
    if (prizeCountLabel)
        prizeCountLabel->setText(std::to_string(count));
}

void PostViewController::applyPraisers()
{
    // praiserCount_ is empty until the first good answer, and the label keeps its text until then.
    // A known count of 0 is written.
    if (prizeCountLabel && praiserCount_)
        prizeCountLabel->setText(std::to_string(*praiserCount_));
    if (prizeCountBtn)
        prizeCountBtn->setSelected(praisedByReader_);
}

// ---- Bottom bar -------------------------------------------------------------------------------

void PostViewController::barTitleSelected(const std::string& title, ui::Button& sender)
{
    const std::weak_ptr<ui::Button> weakSender = std::static_pointer_cast<ui::Button>(sender.sharedView());
    const std::string reader = BrintUtil::getUdidStr();
    // The action is chosen by the visible title, so the bar's titles have to be the localized
    // forms of these same keys. A title that matches none of them does nothing.
    if (title == shareWord("分享")) {
        sharePost(sender.sharedView());
    } else if (title == shareWord("收藏")) {
        requestScope().add(KRCollection::collectionWithKindId(postID_, post ? post->uid : std::string(),
            reader, 1, [this, weakSender](bool success, const std::string& msg, const auto&) {
                showToast(msg);
                if (!success)
                    return;
                // The post is updated together with the button, so the collected state outlives
                // the button.
                if (post)
                    post->collect = true;
                if (auto button = weakSender.lock())
                    button->setSelected(true);
            }));
    } else if (title == shareWord("已收藏")) {
        requestScope().add(KRCollection::cancelCollectionWithKindId(
            postID_, reader, 1, [this, weakSender](bool success, const std::string& msg, const auto&) {
                // A refused cancel says why, as a refused collect does.
                if (!success) {
                    showToast(msg);
                    return;
                }
                showToast(shareWord("已取消收藏"));
                if (post)
                    post->collect = false;
                if (auto button = weakSender.lock())
                    button->setSelected(false);
            }));
    } else if (title == shareWord("评论数")) {
        // The selected state says which way to go: the first tap jumps to the replies, the next
        // returns to where the reader was.
        if (sender.isSelected()) {
            tableView_->setContentOffset(currentPoint, true);
            sender.setSelected(false);
        } else {
            // Read before selectRow scrolls, or the place to return to would be lost.
            currentPoint = tableView_->contentOffset();
            sender.setSelected(true);
            // Without replies section 1 has no row to select, so the jump goes to the single row
            // of section 0.
            const long section = replyList_.empty() ? 0 : 1;
            tableView_->selectRow(ui::IndexPath::forRow(0, section), true, ui::TableViewScrollPosition::Top);
        }
    }
}

// ---- Sharing ----------------------------------------------------------------------------------

void PostViewController::shareBMoreBtn(ui::View& sender)
{
    toolBarBtnClicked(sender.tag());
}

void PostViewController::sharePost(const std::shared_ptr<ui::View>& anchor)
{
    if (!shareUrl.empty()) {
        shareBtnClicked(anchor);
        return;
    }
    // A second tap during the wait only replaces the anchor: getShareUrl sends nothing more, and
    // one menu opens at the latest anchor.
    shareWaiting_ = true;
    shareAnchor_ = anchor;
    getShareUrl();
}

void PostViewController::shareBtnClicked(const std::shared_ptr<ui::View>& anchor)
{
    kits::ShareContent content;
    content.content = shareText(desc(), shareUrl);
    content.imageName = "test22.jpg";
    content.imageType = "jpg";
    content.title = postTitle();
    content.url = shareUrl;
    content.mediaType = kits::ShareContent::MediaType::Link;

    kits::ShareOptions options = web::shareMenuOptions();
    options.viewOnWillDisplay = [](ui::ViewController& editor, kits::Sharing::Service service) {
        viewOnWillDisplay(editor, web::shareMenuCode(service).value_or(0));
    };

    std::vector<kits::Sharing::Service> services = web::shareMenuServices();

    // The post the view shows comes before the page's own. Its first picture is used; with no post
    // or no picture the app's logo takes its place.
    const std::shared_ptr<Post>& shown = postView_ ? postView_->post : post;
    const base::Json imageId = shown && !shown->imageList.empty()
        ? base::Json(shown->imageList.front())
        : base::Bundle::main().infoValue("app_logo");
    // The menu opens once the picture is at hand; the main loop never waits for it.
    const std::weak_ptr<PostViewController> weak = self();
    const std::weak_ptr<ui::View> weakAnchor = anchor;
    postpage::loadShareImage(imageId,
        [weak, weakAnchor, services = std::move(services), content = std::move(content),
            options = std::move(options)](std::string imageData) mutable {
            // The reader may leave while the picture loads; then no menu opens.
            auto page = weak.lock();
            if (!page)
                return;
            content.imageData = std::move(imageData);
            auto at = weakAnchor.lock();
            // If the tapped view has gone, the menu is anchored to the page's view instead.
            kits::ShareSheet::shared().show(at ? at : page->view(), std::move(services), std::move(content),
                std::move(options),
                [weak](
                    kits::Sharing::Service service, kits::ShareSheet::State state, const std::string& error) {
                    auto page = weak.lock();
                    if (state == kits::ShareSheet::State::Success) {
                        if (page)
                            page->showMsgWithExpAndPoints();
                        // Recorded even when the page has closed in the meantime, because the
                        // share did happen. Services without a code are not recorded.
                        if (auto code = web::shareMenuCode(service))
                            HNPShareCacher::sharedManager().insertList(*code);
                    } else if (state == kits::ShareSheet::State::Fail && page) {
                        page->showErrorMsg(error);
                    }
                });
        });
}

void PostViewController::viewOnWillDisplay(ui::ViewController& editor, long)
{
    postpage::styleShareEditor(editor);
}

void PostViewController::showMsgWithExpAndPoints()
{
    // This only sends the report; the message appears when handleShareRewardReply gets the answer.
    // The channel, author and flag come from the post, so without one there is nothing to report.
    if (!post)
        return;
    const postactions::ReportShare report{BrintUtil::getUdidStr(), QuilTools::getApp_kind(),
        std::to_string(post->pindaoID), postID_, post->uid, post->flag};
    ActionRequest::send(requestScope(), report,
        [this](const ActionResult<postactions::ShareReward>& result) { handleShareRewardReply(result); });
}

void PostViewController::handleShareRewardReply(const ActionResult<postactions::ShareReward>& result)
{
    // Any answer of the service shows what it gave, also a refusal; a transport failure is silent.
    if (!result.isDone())
        return;
    // The toast is drawn on the navigation controller's view, so a page no longer in one shows
    // nothing.
    auto navigation = navigationController();
    if (!navigation)
        return;
    Praise::hudShowMessege(shareWord("分享成功"), result.data().point, result.data().exp, navigation->view());
}

// A share made by the share row itself.
void PostViewController::showHUD(bool success)
{
    showToast(shareWord(success ? "分享成功" : "分享失败:未安装客户端或版本过低"));
}
