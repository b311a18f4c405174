#include "postpage/PostViewController.h"

#include "models/Pindao.h"
#include "models/Post.h"
#include "postpage/PostMoreBtnView.h"
#include "posts/public/KRReport.h"
#include "web/routes/ComposerRoutes.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPNavigationController.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "kits/ProgressHUD.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"

#include <optional>
#include <string>
#include <vector>

// Deleting the post, moving it to another channel of its kind, making it the channel's template,
// editing it in the long-post composer and reporting it.

namespace {

// How long a sheet shows the outcome before it fades out.
constexpr double kSheetOutcomeSeconds = 1.5;

void closeSheetLater(const std::shared_ptr<PostMoreBtnView>& sheet, std::function<void()> then = {})
{
    base::after(kSheetOutcomeSeconds, [weak = std::weak_ptr<PostMoreBtnView>(sheet), then] {
        if (auto open = weak.lock())
            open->bgBtnClick();
        if (then)
            then();
    });
}

std::shared_ptr<PostMoreBtnView> sheetOf(PostMoreBtnView& view)
{
    return std::static_pointer_cast<PostMoreBtnView>(view.sharedView());
}

} // namespace

const std::vector<std::string>& PostViewController::reportReasons()
{
    static const std::vector<std::string> reasons{
        "色情低俗", "垃圾广告", "诈骗", "侵权", "违反法律法规", "其他"};
    return reasons;
}

std::string PostViewController::withReason(const std::string& caption, const std::string& msg)
{
    return localized(caption) + ":" + orNetworkText(msg);
}

// ---- Deleting ----

void PostViewController::delPostBtnClicked()
{
    auto alert = ui::AlertView::make(localized("确定删除该话题?"), localized("删除后将无法看到该话题"),
        std::static_pointer_cast<ui::AlertViewDelegate>(self()), localized("取消"), {localized("确定")});
    alert->setTag(kDeletePostAlertTag);
    alert->show();
}

void PostViewController::delPost()
{
    if (!post)
        return;
    const base::Json parameters = {{"post_id", post->postId}, {"uid", post->uid}};
    const std::weak_ptr<PostViewController> weak = self();
    auto refused = [weak](const std::string& msg) {
        if (weak.lock())
            BrintUtil::showMsg(localized("删除话题失败"), withReason("原因", msg));
    };
    requestScope().add(NetRequest::urlStr(
        ApiUrl::delPostUrlStr(), parameters,
        [weak, refused](const base::Json& reply) {
            auto page = weak.lock();
            if (!page)
                return;
            if (base::longLongValue(reply, "ret") == 0) {
                refused(base::stringOr(reply, "msg", ""));
                return;
            }
            // The opener drops the row, so the index now names another post: no counters go back.
            page->postDeleted = true;
            if (auto opener = page->delegate.lock())
                opener->postViewControllerDeleteWithIndex(*page, page->index);
            page->back();
        },
        [refused](const net::HttpError&) { refused(""); }));
}

// ---- Moving ----

void PostViewController::moveChannel()
{
    if (!post)
        return;
    kits::ProgressHUD::show();
    const base::Json parameters
        = {{"k_status", HNPCircleJumpTool::channelWithId(std::to_string(post->pindaoID))},
            {"kind_id", post->pindaoID}};
    const std::weak_ptr<PostViewController> weak = self();
    requestScope().add(NetRequest::urlStr(
        ApiUrl::getChannelKindUrlStr(), parameters,
        [weak](const base::Json& reply) {
            kits::ProgressHUD::dismiss();
            if (auto page = weak.lock())
                page->handleChannelKindReply(reply);
        },
        [](const net::HttpError&) { kits::ProgressHUD::dismiss(); }));
}

std::vector<std::shared_ptr<Pindao>> PostViewController::channelsOfKindReply(const base::Json& reply)
{
    std::vector<std::shared_ptr<Pindao>> channels;
    const base::Json* list = base::find(reply, "list");
    if (!list || !list->is_array())
        return channels;
    for (const auto& item : *list)
        if (item.is_object())
            channels.push_back(Pindao::getPindaoByJson(item));
    return channels;
}

void PostViewController::handleChannelKindReply(const base::Json& reply)
{
    pindaoArrM = channelsOfKindReply(reply);
    if (pindaoArrM.empty()) {
        Praise::hudShowTextOnly(replyMessage(reply), view());
        return;
    }
    auto sheet = PostMoreBtnView::initWithBtnModel(
        pindaoArrM, std::static_pointer_cast<PostMoreBtnViewDelegate>(self()));
    sheet->setRepelBtn(true);
    sheet->show();
    postMoreBtnView = sheet;
}

void PostViewController::postMoreBtnViewSelectedChannelId(
    PostMoreBtnView& view, const std::string& selectedChannelId)
{
    if (!post)
        return;
    kits::ProgressHUD::show();
    const base::Json parameters
        = {{"post_id", post->postId}, {"old_kind_id", post->pindaoID}, {"new_kind_id", selectedChannelId}};
    const std::weak_ptr<PostViewController> weak = self();
    const std::weak_ptr<PostMoreBtnView> weakSheet = sheetOf(view);
    requestScope().add(NetRequest::urlStr(
        ApiUrl::moveChannelStr(), parameters,
        [weak, weakSheet](const base::Json& reply) {
            kits::ProgressHUD::dismiss();
            auto sheet = weakSheet.lock();
            const bool moved = base::intValue(reply, "ret") != 0;
            if (sheet)
                Praise::hudShowTextOnly(
                    moved ? localized("移动成功") : base::stringOr(reply, "msg", localized("移动失败")),
                    sheet);
            // Moved or refused, the post is loaded again to show the channel it is in now.
            closeSheetLater(sheet, [weak] {
                if (auto page = weak.lock())
                    page->updateData();
            });
        },
        [weakSheet](const net::HttpError&) {
            kits::ProgressHUD::dismiss();
            auto sheet = weakSheet.lock();
            if (!sheet)
                return;
            Praise::hudShowTextOnly(localized("移动失败"), sheet);
            closeSheetLater(sheet);
        }));
}

// ---- Template ----

void PostViewController::setupDoDur()
{
    if (!post)
        return;
    kits::ProgressHUD::show();
    const base::Json parameters = {{"post_id", post->postId}, {"kind_id", post->pindaoID}};
    const std::weak_ptr<PostViewController> weak = self();
    requestScope().add(NetRequest::urlStr(
        ApiUrl::setChannelPostStr(), parameters,
        [weak](const base::Json& reply) {
            kits::ProgressHUD::dismiss();
            if (auto page = weak.lock())
                Praise::hudShowTextOnly(
                    base::intValue(reply, "ret") != 0 ? localized("设置成功") : replyMessage(reply),
                    page->view());
        },
        [weak](const net::HttpError&) {
            kits::ProgressHUD::dismiss();
            if (auto page = weak.lock())
                Praise::hudShowTextOnly("网络繁忙", page->view());
        }));
}

// ---- Editing ----

void PostViewController::EditingSubject(
    const std::string& title, const std::string& content, const std::optional<std::string>& place)
{
    composer::PostingParams params;
    params.editingSubject = true;
    params.buyGiftPostChannel = buyGiftPostChannel;
    params.buyMoneyPostChannel = buyMoneyPostChannel;
    params.subject = {title, content, place, post};
    auto composer = ScreenRouter::shared().make(composer::kPostingRoute, params);
    if (!composer)
        return;
    std::shared_ptr<ui::ViewController> from = navigationController();
    if (!from)
        from = self();
    from->presentViewController(std::make_shared<HNPNavigationController>(composer), true);
}

// ---- Reporting ----

void PostViewController::showReportSheet()
{
    auto sheet = PostMoreBtnView::initWithBtnNames(
        reportReasons(), std::static_pointer_cast<PostMoreBtnViewDelegate>(self()));
    sheet->setRepelBtn(true);
    sheet->setReport(true);
    sheet->show();
    postMoreBtnView = sheet;
}

void PostViewController::postMoreBtnViewSelectedBtnArray(
    PostMoreBtnView& view, const std::vector<std::string>& selectedBtnArray)
{
    auto sheet = sheetOf(view);
    if (!BrintUtil::isLogined()) {
        Praise::hudShowTextOnly(localized("请登录后再举报"), sheet);
        return;
    }
    if (selectedBtnArray.empty() || selectedBtnArray.front().empty())
        return;
    const std::string author = post && !post->uid.empty() ? post->uid : "0";
    const std::weak_ptr<PostViewController> weak = self();
    const std::weak_ptr<PostMoreBtnView> weakSheet = sheet;
    requestScope().add(KRReport::reportWithKindId(postID(), author, BrintUtil::getUdidStr(), 1,
        selectedBtnArray.front(), [weak, weakSheet](bool success, const std::string& msg, const auto&) {
            auto open = weakSheet.lock();
            if (open)
                Praise::hudShowTextOnly(msg, open);
            // Only a report the service took counts: a refused one may be sent again.
            if (auto page = weak.lock(); page && success)
                page->setupReport(true);
            closeSheetLater(open);
        }));
}

void PostViewController::setupReport(bool success)
{
    if (post)
        post->report = success;
}
