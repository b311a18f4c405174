/*
 * Carries out the heavier menu actions, those that ask the viewer something first or open another
 * screen. Moving and reporting both open a PostMoreBtnView kept in postMoreBtnView, and the choice
 * returns through a delegate method of its own: a channel id for a move, a list of reasons for a
 * report. Deletion asks through an alert, and editing hands the post to the composer. Requests run
 * through requestScope(), and their replies hold a sheet weakly because the viewer may close it
 * while they wait.
 */
#include "postpage/PostViewController.h"

#include "models/Pindao.h"
#include "models/Post.h"
#include "postpage/PostMoreBtnView.h"
#include "postpage/public/PostPageActions.h"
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

// Closes the sheet once its message has been readable for a while. then runs after the same delay
// even if the sheet is already gone or was null, so follow-up work does not depend on the sheet.
void closeSheetLater(const std::shared_ptr<PostMoreBtnView>& sheet, std::function<void()> then = {})
{
    base::after(kSheetOutcomeSeconds, [weak = std::weak_ptr<PostMoreBtnView>(sheet), then] {
        if (auto open = weak.lock())
            open->bgBtnClick();
        if (then)
            then();
    });
}

// Delegate methods receive a plain reference; this recovers the shared pointer, from which a weak
// one can be taken for the reply.
std::shared_ptr<PostMoreBtnView> sheetOf(PostMoreBtnView& view)
{
    return std::static_pointer_cast<PostMoreBtnView>(view.sharedView());
}

} // namespace

// Built once and shared by reference. The entry the viewer picks is sent as text, so changing a
// string here changes what the service receives.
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
    // Nothing is deleted yet. The same delegate also receives the alert about a slide without
    // pictures, and the tag tells the two apart.
    auto alert = ui::AlertView::make(localized("确定删除该话题?"), localized("删除后将无法看到该话题"),
        std::static_pointer_cast<ui::AlertViewDelegate>(self()), localized("取消"), {localized("确定")});
    alert->setTag(kDeletePostAlertTag);
    alert->show();
}

// Sends the id and author of the loaded post. On failure the page stays open and shows the reason.
void PostViewController::delPost()
{
    if (!post)
        return;
    ActionRequest::send(requestScope(), postactions::DeletePost{post->postId, post->uid},
        [this](const ActionResult<ActionNone>& result) {
            if (!result.isDone()) {
                BrintUtil::showMsg(localized("删除话题失败"), withReason("原因", result.message()));
                return;
            }
            // The opener drops the row, so the index now names another post: no counters go back.
            postDeleted = true;
            // The opener is told before the page goes back, while this page and its index can
            // still be passed on. If the opener is gone, the page just closes.
            if (auto opener = delegate.lock())
                opener->postViewControllerDeleteWithIndex(*this, index);
            back();
        });
}

// ---- Moving ----

void PostViewController::moveChannel()
{
    if (!post)
        return;
    kits::ProgressHUD::show();
    // For a pindaoID of 12, kind_id is 12 and k_status is whatever channelWithId gives for "12".
    const base::Json parameters
        = {{"k_status", HNPCircleJumpTool::channelWithId(std::to_string(post->pindaoID))},
            {"kind_id", post->pindaoID}};
    // Both callbacks dismiss the progress display; a path that left it out would keep it on
    // screen.
    requestScope().add(NetRequest::urlStr(
        ApiUrl::getChannelKindUrlStr(), parameters,
        [this](const base::Json& reply) {
            kits::ProgressHUD::dismiss();
            handleChannelKindReply(reply);
        },
        [](const net::HttpError&) { kits::ProgressHUD::dismiss(); }));
}

// A missing list, or one that is no array, gives an empty result, and entries that are not objects
// are skipped. The caller needs only the one test for empty.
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

// With no channel to offer, the reply's own message is shown and no sheet opens. Otherwise the
// channels become the sheet's buttons.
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

// Sends the move from the post's present channel to the chosen one. The sheet stays open meanwhile
// so that the outcome can be shown on it.
void PostViewController::postMoreBtnViewSelectedChannelId(
    PostMoreBtnView& view, const std::string& selectedChannelId)
{
    if (!post)
        return;
    kits::ProgressHUD::show();
    const postactions::MovePost move{post->postId, std::to_string(post->pindaoID), selectedChannelId};
    const std::weak_ptr<PostMoreBtnView> weakSheet = sheetOf(view);
    ActionRequest::send(requestScope(), move, [this, weakSheet](const ActionResult<ActionNone>& result) {
        kits::ProgressHUD::dismiss();
        auto sheet = weakSheet.lock();
        // A lost connection leaves the post as it was; a body that is no reply reads as a refusal.
        if (result.error()) {
            if (!sheet)
                return;
            Praise::hudShowTextOnly(localized("移动失败"), sheet);
            closeSheetLater(sheet);
            return;
        }
        // A refusal without a message falls back to 移动失败, so the sheet never shows an empty text.
        if (sheet)
            Praise::hudShowTextOnly(result.isDone() ? localized("移动成功")
                    : result.message().empty()      ? localized("移动失败")
                                                    : result.message(),
                sheet);
        // Moved or refused, the post is loaded again to show the channel it is in now.
        closeSheetLater(sheet, requestScope().guard([this] { updateData(); }));
    });
}

// ---- Template ----

void PostViewController::setupDoDur()
{
    // Needs a loaded post, since both the post id and the channel id of the request come from it.
    if (!post)
        return;
    kits::ProgressHUD::show();
    ActionRequest::send(requestScope(),
        postactions::SetPostTemplate{post->postId, std::to_string(post->pindaoID)},
        [this](const ActionResult<ActionNone>& result) {
            kits::ProgressHUD::dismiss();
            // A transport failure is "网络繁忙"; a refusal (or a body that is no reply) says why.
            const bool transport = result.outcome() == ActionOutcome::Failed && result.error();
            Praise::hudShowTextOnly(result.isDone() ? localized("设置成功")
                    : transport                     ? std::string("网络繁忙")
                                                    : failureText(result),
                view());
        });
}

// ---- Editing ----

void PostViewController::EditingSubject(
    const std::string& title, const std::string& content, const std::optional<std::string>& place)
{
    // Opens the composer filled with the given texts and the post itself. The two buy flags are
    // passed along so that the composer knows the kind of channel.
    composer::PostingParams params;
    params.editingSubject = true;
    params.buyGiftPostChannel = buyGiftPostChannel;
    params.buyMoneyPostChannel = buyMoneyPostChannel;
    params.subject = {title, content, place, post};
    auto composer = ScreenRouter::shared().make(composer::kPostingRoute, params);
    if (!composer)
        return;
    // Presents from the navigation controller when there is one and from this page otherwise.
    std::shared_ptr<ui::ViewController> from = navigationController();
    if (!from)
        from = self();
    from->presentViewController(std::make_shared<HNPNavigationController>(composer), true);
}

// ---- Reporting ----

void PostViewController::showReportSheet()
{
    // Opens the same kind of sheet as a move, but filled with names and marked as a report.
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
    // A viewer who is not logged in is told so on the sheet, which stays open, and nothing is
    // sent.
    if (!BrintUtil::isLogined()) {
        Praise::hudShowTextOnly(localized("请登录后再举报"), sheet);
        return;
    }
    if (selectedBtnArray.empty() || selectedBtnArray.front().empty())
        return;
    // A report still goes out when the author is unknown: no post, or one with an empty uid, sends
    // "0".
    const std::string author = post && !post->uid.empty() ? post->uid : "0";
    const std::weak_ptr<PostMoreBtnView> weakSheet = sheet;
    // Only the first selected reason is sent, which is why an empty first entry was turned away
    // above.
    requestScope().add(KRReport::reportWithKindId(postID(), author, BrintUtil::getUdidStr(), 1,
        selectedBtnArray.front(), [this, weakSheet](bool success, const std::string& msg, const auto&) {
            auto open = weakSheet.lock();
            if (open)
                Praise::hudShowTextOnly(msg, open);
            // Only a report the service took counts: a refused one may be sent again.
            if (success)
                setupReport(true);
            closeSheetLater(open);
        }));
}

// Marks the loaded post, so that the next menu shows 已举报 in place of 举报话题.
void PostViewController::setupReport(bool success)
{
    if (post)
        post->report = success;
}
