/*
 * Runs sharing, praise and collecting for a post page and supplies the page's share row. Post,
 * channel, header and toasts come from the host, and requests go out in the page controller's
 * request scope. A share from the page first needs the address: sharePost() has it requested once,
 * handleShareUrlReply() stores it and resumes a waiting share, and shareBtnClicked() loads the
 * picture and opens the menu. Praise state is kept here as well as in the row, so a rebuilt row
 * shows it again. A success in the menu is recorded and reported for points.
 */
#include "postpage/sharing/PostSharing.h"

#include "postpage/page/PostPageHost.h"
#include "postpage/public/KRPostView.h"
#include "postpage/public/PostShareTableViewCell.h"
#include "postpage/replies/PostReplyList.h"

#include "models/channels/ChannelActions.h"
#include "models/posts/KRCollection.h"
#include "models/posts/KRPraise.h"
#include "models/posts/Post.h"
#include "models/posts/PostActions.h"
#include "postpage/sharing/ShareContent.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/Rows.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"
#include "web/browser/ShareMenu.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Text.h"
#include "core/app/ChannelKind.h"
#include "core/app/CommunitySite.h"
#include "core/net/KRVUrlCacher.h"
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

} // namespace

PostSharing::PostSharing(PostPageHost& host, const PostReplyList& replies)
    : host_(host)
    , replies_(replies)
{
}

// Hands out this part under the page controller's reference count: the pointer aims here, but the
// ownership is the controller's. A weak copy, such as a delegate, therefore expires together with
// the page.
std::shared_ptr<PostSharing> PostSharing::shared()
{
    return std::shared_ptr<PostSharing>(host_.hostController().sharedController(), this);
}

// ---- The share row ----------------------------------------------------------------------------

std::shared_ptr<ui::TableViewCell> PostSharing::cell(ui::TableView& tableView)
{
    auto cell = dequeue<PostShareTableViewCell>(
        tableView, PostShareTableViewCell::kReuseIdentifier, [&] { return PostShareTableViewCell::make(); });
    cell->setDelegate(std::static_pointer_cast<PostShareTableViewCellDelegate>(shared()));
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->configure({url(), postTitle(), desc(), praiserCount_, praisedByReader_, hideShare_});
    // The row's label and heart are remembered so that a praisers reply can update them in place,
    // without reloading the row.
    prizeCountLabel_ = cell->prizeCountLabel();
    prizeCountBtn_ = cell->thinkGoodBtn();
    shareCell_ = cell;
    return cell;
}

// Acts only when hideShare_ is set. shareCellHidden_ changes before the table is looked up, so the
// state holds even with no table to reload. Row 1 joins the reload only if there are reply rows.
void PostSharing::hideShareCell()
{
    const bool withReplyRows = !replies_.rows().empty();
    if (!hideShare_)
        return;
    shareCellHidden_ = true;
    auto table = host_.hostTable();
    if (!table)
        return;
    std::vector<ui::IndexPath> rows{ui::IndexPath::forRow(0, 0)};
    if (withReplyRows)
        rows.push_back(ui::IndexPath::forRow(0, 1));
    table->reloadRows(rows, ui::TableViewRowAnimation::None);
}

void PostSharing::shareBMoreBtn(ui::View& sender)
{
    // Tag 1 would switch the reply order, which the share row's sheet does not offer.
    if (sender.tag() == 2)
        sharePost(host_.hostController().view());
}

// ---- Share data -----------------------------------------------------------------------------

std::string PostSharing::postTitle() const
{
    return titleOf(host_.hostPost());
}

// No post, a post without a title and an empty title all lead to the same localized word.
std::string PostSharing::titleOf(const std::shared_ptr<Post>& post)
{
    const std::string title = post ? post->title.value_or("") : std::string();
    return title.empty() ? localized("标题") : title;
}

// A link post has its own description. Otherwise the header's elements of kind 0 are joined in
// order with nothing between them, so "ab" and "cd" give "abcd"; without a header the text is
// empty.
std::string PostSharing::desc() const
{
    if (host_.hostChannel().linkPost)
        return hlinkShareDesc_;
    std::string text;
    if (auto header = host_.hostMadeHeader())
        for (const auto& element : header->shown().elements)
            if (element && element->kind == 0)
                text += element->string;
    return text;
}

std::string PostSharing::url() const
{
    return shareUrl_.empty() ? fallbackShareUrl(host_.hostPostId()) : shareUrl_;
}

std::string PostSharing::fallbackShareUrl(const std::string& postId)
{
    // The id may come from a push payload or a link: it must stay one segment of the path.
    return CommunitySite::communitySiteBase() + "app/" + QuilTools::getApp_kindNoTolvex() + "/post/"
        + base::percentEncode(postId);
}

std::string PostSharing::shareText(const std::string& desc, const std::string& shareUrl)
{
    // The shared text's fixed wording, as the share targets receive it.
    return wire("描述//") + PostShareTableViewCell::contentText(desc, shareUrl);
}

void PostSharing::getShareUrl()
{
    // One request per page: a share tapped meanwhile waits for its answer.
    if (!shareUrl_.empty() || shareUrlAsked_)
        return;
    shareUrlAsked_ = true;
    ActionRequest::send(host_.hostController().requestScope(),
        postactions::FetchShareUrl{QuilTools::getApp_kind(), host_.hostPostId()},
        [this](const ActionResult<std::string>& result) { handleShareUrlReply(result); });
}

// Both branches leave a non-empty address, so a waiting share can go on after a failed request,
// and later shares skip the wait.
void PostSharing::handleShareUrlReply(const ActionResult<std::string>& result)
{
    if (!result.data().empty())
        shareUrl_ = result.data();
    else
        shareUrl_ = fallbackShareUrl(host_.hostPostId());
    // The row's text may carry the address too.
    showShareView();
    if (shareWaiting_) {
        // Cleared before the share starts, so one wait opens one menu. The anchor may be gone by
        // now and then arrives as null, which shareBtnClicked() accepts.
        shareWaiting_ = false;
        shareBtnClicked(shareAnchor_.lock());
    }
}

void PostSharing::showShareView()
{
    if (auto cell = shareCell())
        cell->setShareTexts(url(), postTitle(), desc());
}

// Asks for the channel's record only when channelWithId() answers -1 for the post's channel. The
// key is made before sending and captured by value, so the callback needs nothing of this part
// when it stores the reply.
void PostSharing::cachePindaoKind()
{
    const std::shared_ptr<Post>& post = host_.hostPost();
    if (!post || HNPCircleJumpTool::channelWithId(std::to_string(post->pindaoID)) != -1)
        return;
    const std::string channelId = std::to_string(post->pindaoID);
    ActionRequest::send(host_.hostController().requestScope(), channelactions::FetchChannelRecord{channelId},
        [key = channelRecordKey(channelId)](const ActionResult<channelactions::ChannelRecord>& result) {
            kits::ProgressHUD::dismiss();
            // The channel opener trusts what it finds here: only a record the service gave is kept.
            if (result.isDone())
                KRVUrlCacher().insertUrlStr(key, result.data().reply);
        });
}

// ---- Praise -----------------------------------------------------------------------------------

void PostSharing::praiseTapped(ui::Button& button)
{
    const std::shared_ptr<Post>& post = host_.hostPost();
    // A reader who is not logged in gets the login screen, and the tap is not remembered.
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(),
            host_.hostController().sharedController(), ScreenRouter::How::Present);
        return;
    }
    const std::string author = post ? post->uid : std::string();
    const std::weak_ptr<ui::Button> weakButton = std::static_pointer_cast<ui::Button>(button.sharedView());
    auto completed = [this, weakButton](const ActionResult<std::string>& result) {
        // The praiser list is asked for after a refusal too, so the count follows the service in
        // either case.
        requestPraise();
        if (!result.isDone()) {
            host_.hostToast(postactions::toldText<KRPraise::Praise>(result));
            return;
        }
        if (auto tapped = weakButton.lock()) {
            // The heart turns on the reply and not on the tap; praisedByReader_ takes the new
            // state for the next cell().
            tapped->setSelected(!tapped->isSelected());
            praisedByReader_ = tapped->isSelected();
        }
    };
    const std::string reader = BrintUtil::getUdidStr();
    auto& scope = host_.hostController().requestScope();
    if (button.isSelected())
        postactions::send(
            scope, KRPraise::Cancel{host_.hostPostId(), author, reader, 1}, std::move(completed));
    else
        postactions::send(
            scope, KRPraise::Praise{host_.hostPostId(), author, reader, 1}, std::move(completed));
}

void PostSharing::requestPraise()
{
    ActionRequest::send(host_.hostController().requestScope(), postactions::FetchPraisers{host_.hostPostId()},
        [this](const ActionResult<std::vector<std::string>>& result) { handlePraisersReply(result); });
}

void PostSharing::handlePraisersReply(const ActionResult<std::vector<std::string>>& result)
{
    // A refusal would show nobody praised the post: only an answer the service stands by counts.
    if (!result.isDone())
        return;
    const long long reader = std::atoll(BrintUtil::getUdidStr().c_str());
    const long count = static_cast<long>(result.data().size());
    // Ids are compared as numbers, so 042 and 42 are the same reader.
    const bool readerPraised = std::any_of(result.data().begin(), result.data().end(),
        [reader](const std::string& uid) { return std::atoll(uid.c_str()) == reader; });
    praiserCount_ = count;
    // Finding the reader sets the mark. A list without the reader leaves it as it is, since
    // clearing belongs to the toggle in praiseTapped().
    if (readerPraised) {
        praisedByReader_ = true;
        if (prizeCountBtn_)
            prizeCountBtn_->setSelected(true);
    }
    if (prizeCountLabel_)
        prizeCountLabel_->setText(std::to_string(count));
}

// ---- Bottom bar -------------------------------------------------------------------------------

bool PostSharing::barTitleSelected(const std::string& title, ui::Button& sender)
{
    const std::shared_ptr<Post>& post = host_.hostPost();
    const std::weak_ptr<ui::Button> weakSender = std::static_pointer_cast<ui::Button>(sender.sharedView());
    const std::string reader = BrintUtil::getUdidStr();
    // The button's localized title chooses the action, so these keys must give the same words as
    // the bar shows. Collecting and cancelling are told apart by title and not by the selected
    // state. Any other title returns false, which tells the caller it was not handled.
    if (title == shareWord("分享")) {
        sharePost(sender.sharedView());
    } else if (title == shareWord("收藏")) {
        const KRCollection::Collect collect{host_.hostPostId(), post ? post->uid : std::string(), reader, 1};
        postactions::send(host_.hostController().requestScope(), collect,
            [this, weakSender](const ActionResult<std::string>& result) {
                host_.hostToast(postactions::toldText<KRCollection::Collect>(result));
                if (!result.isDone())
                    return;
                // The post is asked for again at reply time rather than kept from the tap, so the
                // flag lands on the post the page holds then.
                if (const auto& post = host_.hostPost())
                    post->collect = true;
                if (auto button = weakSender.lock())
                    button->setSelected(true);
            });
    } else if (title == shareWord("已收藏")) {
        postactions::send(host_.hostController().requestScope(),
            KRCollection::Cancel{host_.hostPostId(), reader, 1},
            [this, weakSender](const ActionResult<std::string>& result) {
                // A refused cancel says why, as a refused collect does.
                if (!result.isDone()) {
                    host_.hostToast(postactions::toldText<KRCollection::Cancel>(result));
                    return;
                }
                host_.hostToast(shareWord("已取消收藏"));
                if (const auto& post = host_.hostPost())
                    post->collect = false;
                if (auto button = weakSender.lock())
                    button->setSelected(false);
            });
    } else {
        return false;
    }
    return true;
}

// ---- Sharing ----------------------------------------------------------------------------------

void PostSharing::sharePost(const std::shared_ptr<ui::View>& anchor)
{
    if (!shareUrl_.empty()) {
        shareBtnClicked(anchor);
        return;
    }
    // The flag and the anchor are stored before the request, because the reply reads both. Tapping
    // again while waiting replaces the anchor, and getShareUrl() does not ask twice, so two taps
    // still open one menu, at the latest anchor.
    shareWaiting_ = true;
    shareAnchor_ = anchor;
    getShareUrl();
}

// Expects shareUrl_ to be filled, which both callers see to. The texts are put together at the
// call; only the picture arrives later.
void PostSharing::shareBtnClicked(const std::shared_ptr<ui::View>& anchor)
{
    kits::ShareContent content;
    content.content = shareText(desc(), shareUrl_);
    content.imageName = "test22.jpg";
    content.imageType = "jpg";
    content.title = postTitle();
    content.url = shareUrl_;
    content.mediaType = kits::ShareContent::MediaType::Link;

    kits::ShareOptions options = web::shareMenuOptions();
    options.viewOnWillDisplay = [](ui::ViewController& editor, kits::Sharing::Service service) {
        viewOnWillDisplay(editor, web::shareMenuCode(service).value_or(0));
    };

    std::vector<kits::Sharing::Service> services = web::shareMenuServices();

    const auto header = host_.hostMadeHeader();
    // The made header's post comes first, the host's post only when there is no header. Its first
    // picture is shared, or the app's logo if it has none.
    const std::shared_ptr<Post>& shown = header ? header->shown().post : host_.hostPost();
    const base::Json imageId = shown && !shown->imageList.empty()
        ? base::Json(shown->imageList.front())
        : base::Bundle::main().infoValue("app_logo");
    // The menu opens once the picture is at hand; the main loop never waits for it.
    // The part lives as long as its page: a live page answers for it.
    const std::weak_ptr<ui::ViewController> weak = host_.hostController().sharedController();
    const std::weak_ptr<ui::View> weakAnchor = anchor;
    postpage::loadShareImage(imageId,
        [this, weak, weakAnchor, services = std::move(services), content = std::move(content),
            options = std::move(options)](std::string imageData) mutable {
            // Locking the page shows that this part still exists, so it must come before the use
            // of any member.
            auto page = weak.lock();
            if (!page)
                return;
            content.imageData = std::move(imageData);
            auto at = weakAnchor.lock();
            // If the anchor vanished while the picture loaded, the menu opens from the page's
            // view.
            kits::ShareSheet::shared().show(at ? at : page->view(), std::move(services), std::move(content),
                std::move(options),
                [this, weak](
                    kits::Sharing::Service service, kits::ShareSheet::State state, const std::string& error) {
                    auto page = weak.lock();
                    // A success is recorded even after the page has closed, since the share list
                    // does not belong to it; the points report and the failure toast need the live
                    // page.
                    if (state == kits::ShareSheet::State::Success) {
                        if (page)
                            showMsgWithExpAndPoints();
                        if (auto code = web::shareMenuCode(service))
                            HNPShareCacher::sharedManager().insertList(*code);
                    } else if (state == kits::ShareSheet::State::Fail && page) {
                        host_.hostToast(shareWord("分享失败") + ":" + error);
                    }
                });
        });
}

void PostSharing::viewOnWillDisplay(ui::ViewController& editor, long)
{
    postpage::styleShareEditor(editor);
}

void PostSharing::showMsgWithExpAndPoints()
{
    const std::shared_ptr<Post>& post = host_.hostPost();
    // The report carries the post's channel, author and flag, so without a post no points are
    // asked for.
    if (!post)
        return;
    const postactions::ReportShare report{BrintUtil::getUdidStr(), QuilTools::getApp_kind(),
        std::to_string(post->pindaoID), host_.hostPostId(), post->uid, post->flag};
    ActionRequest::send(host_.hostController().requestScope(), report,
        [this](const ActionResult<postactions::ShareReward>& result) { handleShareRewardReply(result); });
}

void PostSharing::handleShareRewardReply(const ActionResult<postactions::ShareReward>& result)
{
    // Any answer of the service shows what it gave, also a refusal; a transport failure is silent.
    if (!result.isDone())
        return;
    // The message is shown on the navigation controller's view; without one it is skipped.
    auto navigation = host_.hostController().navigationController();
    if (!navigation)
        return;
    Praise::hudShowMessege(shareWord("分享成功"), result.data().point, result.data().exp, navigation->view());
}

// Answers the share row, which reports its own shares through the delegate; shares from the menu
// end in the callback of shareBtnClicked() instead.
void PostSharing::showHUD(bool success)
{
    host_.hostToast(shareWord(success ? "分享成功" : "分享失败:未安装客户端或版本过低"));
}
