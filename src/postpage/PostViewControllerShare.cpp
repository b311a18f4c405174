#include "postpage/PostViewController.h"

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

#include <memory>
#include <string>
#include <vector>

namespace {

std::string shareWord(std::string_view key)
{
    return QLLocalizable::localizedString(key);
}

// A reply value as the score toast shows it; a missing one is 0.
std::string scoreText(const base::Json& reply, std::string_view key)
{
    return base::stringOr(reply, key, "0");
}

} // namespace

// ---- Share data -----------------------------------------------------------------------------

std::string PostViewController::postTitle() const
{
    const std::string title = post ? post->title.value_or("") : std::string();
    return title.empty() ? "标题" : title;
}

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

std::string PostViewController::shareText(const std::string& desc, const std::string& shareUrl)
{
    return "描述//" + PostShareTableViewCell::contentText(desc, shareUrl);
}

void PostViewController::getShareUrl()
{
    // One request per page: a share tapped meanwhile waits for its answer.
    if (!shareUrl.empty() || shareUrlAsked_)
        return;
    shareUrlAsked_ = true;
    std::weak_ptr<PostViewController> weak = self();
    requestScope().add(NetRequest::urlStr(
        ApiUrl::getShareUrl(), base::Json{{"app_kind", QuilTools::getApp_kind()}, {"post_id", postID_}},
        [weak](const base::Json& reply) {
            if (auto page = weak.lock())
                page->handleShareUrlReply(reply);
        },
        [weak](const net::HttpError&) {
            if (auto page = weak.lock())
                page->handleShareUrlReply(base::Json());
        }));
}

void PostViewController::handleShareUrlReply(const base::Json& reply)
{
    const base::Json* address = base::find(reply, "url");
    if (address && address->is_string() && !address->get<std::string>().empty())
        shareUrl = address->get<std::string>();
    else
        shareUrl = fallbackShareUrl(postID_);
    // The row's text may carry the address too.
    showShareView();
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
    cell->shareURL = url();
    cell->shareTitle = postTitle();
    cell->shareDesc = PostShareTableViewCell::contentText(desc(), cell->shareURL);
}

void PostViewController::cachePindaoKind()
{
    if (!post || HNPCircleJumpTool::channelWithId(std::to_string(post->pindaoID)) != -1)
        return;
    const std::string uid = BrintUtil::getUdidStr();
    const long channelId = post->pindaoID;
    const std::string key = channelRecordKey(std::to_string(channelId));
    const KRAppSetting& setting = KRAppSetting::standardSetting();
    const base::Json parameters{{"uid", uid}, {"id", channelId}, {"gps_lng", setting.longitudeStr()},
        {"gps_lat", setting.latitudeStr()}};
    std::weak_ptr<PostViewController> weak = self();
    requestScope().add(
        NetRequest().urlStr(ApiUrl::channelUrlStr(), parameters, [weak, key](const base::Json& reply) {
            if (auto page = weak.lock())
                page->handleChannelRecordReply(reply, key);
        }));
}

void PostViewController::handleChannelRecordReply(const base::Json& reply, const std::string& cacheKey)
{
    kits::ProgressHUD::dismiss();
    // The channel opener trusts what it finds here: only a record the service gave is kept.
    if (reply.is_object() && base::has(reply, "ret") && base::intValue(reply, "ret") != 0)
        KRVUrlCacher().insertUrlStr(cacheKey, reply);
}

// ---- Praise -----------------------------------------------------------------------------------

void PostViewController::ClickThinkGoodBtn(ui::Button& button, ui::Label&)
{
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(), self(), ScreenRouter::How::Present);
        return;
    }
    const std::string author = post ? post->uid : std::string();
    const std::weak_ptr<PostViewController> weak = self();
    const std::weak_ptr<ui::Button> weakButton = std::static_pointer_cast<ui::Button>(button.sharedView());
    auto completed = [weak, weakButton](bool success, const std::string& msg, const auto&) {
        auto page = weak.lock();
        if (!page)
            return;
        page->requestPraise();
        if (!success) {
            page->showToast(msg);
            return;
        }
        if (auto tapped = weakButton.lock()) {
            tapped->setSelected(!tapped->isSelected());
            page->praisedByReader_ = tapped->isSelected();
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
    const base::Json parameters{
        {"support_id", postID_}, {"praise_kind", "1"}, {"index", "0"}, {"size", "10"}};
    std::weak_ptr<PostViewController> weak = self();
    requestScope().add(
        NetRequest().urlStr(ApiUrl::praiseUserListUrlStr(), parameters, [weak](const base::Json& reply) {
            if (auto page = weak.lock())
                page->handlePraisersReply(reply);
        }));
}

void PostViewController::handlePraisersReply(const base::Json& reply)
{
    // A refusal would show nobody praised the post: only an answer the service stands by counts.
    if (!reply.is_object() || !base::has(reply, "ret") || base::intValue(reply, "ret") == 0)
        return;
    const long long reader = std::atoll(BrintUtil::getUdidStr().c_str());
    long count = 0;
    bool readerPraised = false;
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        for (const auto& item : *list) {
            if (!item.is_object())
                continue;
            ++count;
            if (!readerPraised && std::atoll(Post::getPostByJson(item)->uid.c_str()) == reader)
                readerPraised = true;
        }
    praiserCount_ = count;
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
    if (prizeCountLabel && praiserCount_)
        prizeCountLabel->setText(std::to_string(*praiserCount_));
    if (prizeCountBtn)
        prizeCountBtn->setSelected(praisedByReader_);
}

// ---- Bottom bar -------------------------------------------------------------------------------

void PostViewController::barTitleSelected(const std::string& title, ui::Button& sender)
{
    const std::weak_ptr<PostViewController> weak = self();
    const std::weak_ptr<ui::Button> weakSender = std::static_pointer_cast<ui::Button>(sender.sharedView());
    const std::string reader = BrintUtil::getUdidStr();
    if (title == shareWord("分享")) {
        sharePost(sender.sharedView());
    } else if (title == shareWord("收藏")) {
        requestScope().add(KRCollection::collectionWithKindId(postID_, post ? post->uid : std::string(),
            reader, 1, [weak, weakSender](bool success, const std::string& msg, const auto&) {
                auto page = weak.lock();
                if (!page)
                    return;
                page->showToast(msg);
                if (!success)
                    return;
                if (page->post)
                    page->post->collect = true;
                if (auto button = weakSender.lock())
                    button->setSelected(true);
            }));
    } else if (title == shareWord("已收藏")) {
        requestScope().add(KRCollection::cancelCollectionWithKindId(
            postID_, reader, 1, [weak, weakSender](bool success, const std::string& msg, const auto&) {
                auto page = weak.lock();
                if (!page)
                    return;
                // A refused cancel says why, as a refused collect does.
                if (!success) {
                    page->showToast(msg);
                    return;
                }
                page->showToast(shareWord("已取消收藏"));
                if (page->post)
                    page->post->collect = false;
                if (auto button = weakSender.lock())
                    button->setSelected(false);
            }));
    } else if (title == shareWord("评论数")) {
        if (sender.isSelected()) {
            tableView_->setContentOffset(currentPoint, true);
            sender.setSelected(false);
        } else {
            currentPoint = tableView_->contentOffset();
            sender.setSelected(true);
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
            auto page = weak.lock();
            if (!page)
                return;
            content.imageData = std::move(imageData);
            auto at = weakAnchor.lock();
            kits::ShareSheet::shared().show(at ? at : page->view(), std::move(services), std::move(content),
                std::move(options),
                [weak](
                    kits::Sharing::Service service, kits::ShareSheet::State state, const std::string& error) {
                    auto page = weak.lock();
                    if (state == kits::ShareSheet::State::Success) {
                        if (page)
                            page->showMsgWithExpAndPoints();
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
    if (!post)
        return;
    const base::Json parameters{{"uid", BrintUtil::getUdidStr()}, {"app_kind", QuilTools::getApp_kind()},
        {"kind_id", post->pindaoID}, {"post_id", postID_}, {"post_uid", post->uid}, {"flag", post->flag}};
    std::weak_ptr<PostViewController> weak = self();
    requestScope().add(NetRequest().urlStr(
        ApiUrl::getSharePostMsgPointExpStr(), parameters, [weak](const base::Json& reply) {
            if (auto page = weak.lock())
                page->handleShareRewardReply(reply);
        }));
}

void PostViewController::handleShareRewardReply(const base::Json& reply)
{
    // Any answer of the service shows what it gave, also a refusal; a transport failure is silent.
    if (!reply.is_object() || !base::has(reply, "ret"))
        return;
    auto navigation = navigationController();
    if (!navigation)
        return;
    Praise::hudShowMessege(
        shareWord("分享成功"), scoreText(reply, "point"), scoreText(reply, "exp"), navigation->view());
}

// A share made by the share row itself.
void PostViewController::showHUD(bool success)
{
    showToast(shareWord(success ? "分享成功" : "分享失败:未安装客户端或版本过低"));
}
