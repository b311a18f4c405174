/*
 * Checks a paid post and sends it along one of two ways. Without attachments, sendPost() builds
 * the parameters and posts them at once, and publishEnded() or editEnded() handles the answer;
 * with attachments, handOver() leaves the post to the background record. The send button is
 * disabled once the checks pass, and the ways that end without a hand-over have to enable it
 * again. The price, count, summary and tags are read from the sibling parts at the moment of the
 * tap, so load() of those parts comes first.
 */
#include "composer/publish/PaidStepSending.h"

#include "composer/composers/NewPostViewController.h"
#include "composer/longpost/PostingTool.h"
#include "composer/public/KRVFaceImage.h"
#include "composer/publish/PaidStepChoosing.h"
#include "composer/publish/PaidStepHost.h"
#include "composer/publish/PaidStepPreviews.h"
#include "composer/publish/PaidStepStyle.h"
#include "composer/publish/PostingBackgroundRecord.h"
#include "composer/publish/PostingPublish.h"
#include "composer/publish/PublishReply.h"

#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "uikit/text/LabelSize.h"
#include "web/Routes.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "core/app/CommunityCurrency.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "gfx/Font.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace {

// Used for an edit without attachments; an edit that goes through the background record takes its
// address from there.
constexpr const char* kEditAction = "lbbs/edit_post_plus";

} // namespace

using namespace paid_step_style;

PaidStepSending::PaidStepSending(PaidStepHost& host, PaidStepChoosing& choosing, PaidStepPreviews& previews)
    : host_(host)
    , choosing_(choosing)
    , previews_(previews)
{
}

// Shares the controller's ownership while pointing at this part, which lives inside the step.
std::shared_ptr<PaidStepSending> PaidStepSending::shared()
{
    return std::shared_ptr<PaidStepSending>(host_.stepController().sharedController(), this);
}

void PaidStepSending::load(bool wide)
{
    sendButton_ = ui::Button::make(ui::ButtonType::Custom, {0, 0, 50, 44});
    sendButton_->setTitle(localized(host_.stepPost().edit ? "更新" : "发表"));
    sendButton_->setTitleColor(kPaidInk);
    sendButton_->setTitleColor(ui::Color::rgb(180, 180, 180), ui::StateDisabled);
    sendButton_->titleLabel()->setFont(gfx::Font::systemFont(wide ? 15 : 14));
    // Wider than its design's 50 points for a longer word.
    sendButton_->setFrame({0, 0, LabelSize::buttonWidth(*sendButton_, 50, 4), 44});
    sendButton_->accessibilityIdentifier = "paid-send";
    // The button belongs to this part, so a strong pointer in its handler would make a ring that
    // keeps the step alive for ever.
    const std::weak_ptr<PaidStepSending> weak = shared();
    sendButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto part = weak.lock())
            part->sendPost();
    });
    sendItem_ = std::make_shared<ui::BarButtonItem>(sendButton_);
}

// Both exist only after load(). The bar item and the button inside it are switched together so
// that they do not disagree.
void PaidStepSending::setSendEnabled(bool enabled)
{
    if (sendItem_)
        sendItem_->enabled = enabled;
    if (sendButton_)
        sendButton_->setEnabled(enabled);
}

// The order matters: the edit ends before the price is checked, and the checks all pass before the
// button is disabled, so a failed check leaves it usable.
void PaidStepSending::sendPost()
{
    if (!host_.stepLayout())
        return;
    // The interval runs from the last accepted tap. After a tap at 10.0, one at 11.5 is dropped
    // without moving the start, and one at 12.0 goes through. A tap that then fails a check counts
    // as accepted too.
    const double now = base::RunLoop::main().now();
    if (lastSendTap_ && now - *lastSendTap_ < kSendTapInterval)
        return;
    lastSendTap_ = now;
    // Ending an edit refreshes the price first, so the check reads what the field then shows.
    const bool wasEditing = choosing_.isEditing();
    // Whether a field was being edited is asked before this call, because afterwards the answer
    // would be lost.
    host_.stepEndEditing();
    if (wasEditing)
        choosing_.setupKeyBoard();
    const PaidStepPost& post = host_.stepPost();
    auto& screen = host_.stepController();
    // Exactly one of the two flags has to be set: a post that is sold for both or for neither has
    // no single kind of price.
    if (post.buyGiftPostChannel == post.buyMoneyPostChannel) {
        Praise::hudShowExpOnly(localized("发帖状态异常"), screen.view());
        return;
    }
    if (!choosing_.isInputOK())
        return;
    // An empty string passes here, as a post may have no previews; only a missing value stops the
    // send.
    const auto tags = previews_.tags();
    if (!tags) {
        Praise::hudShowTextOnly(localized("图片还未上传完"), screen.sharedController());
        return;
    }
    const std::string summary
        = KRVFaceImage::wordToFace(KRVFaceImage::stringContainsEmoji(choosing_.summaryText()));
    const std::string price = paid_price::number(
        choosing_.chosenPriceText(), host_.stepKind(), CommunityCurrency::getCurrencyInfo());
    // From here a second send is blocked until an answer, a failure or a refused hand-over enables
    // the button again.
    setSendEnabled(false);
    if (post.edit) {
        const base::Json parameters = editParameters(summary, price, *tags);
        // With attachments the content still has file names where tags belong, so the request has
        // to wait for the uploads.
        if (post.attachmentCount < 1)
            send(kEditAction, parameters, &PaidStepSending::editEnded);
        else
            handOver(parameters);
        return;
    }
    const base::Json parameters = newPostParameters(summary, price, *tags);
    if (post.attachmentCount < 1) {
        send(ApiUrl::publishTopicUrlStr(), parameters, &PaidStepSending::publishEnded);
        return;
    }
    // Only a new post shows the progress before its hand-over; handOver() takes it down.
    if (auto navigation = screen.navigationController())
        kits::ProgressHUD::showHUDAddedTo(navigation->view(), true);
    handOver(parameters);
}

// The count goes out as choosing_ gives it, so an unlimited post carries -1 in post_num. For a
// handed-over post the content is replaced by the finished text before the request starts.
base::Json PaidStepSending::newPostParameters(
    const std::string& summary, const std::string& price, const std::string& tags) const
{
    const PaidStepPost& post = host_.stepPost();
    const auto& bundle = base::Bundle::main();
    const std::string uid = BrintUtil::getUdidStr();
    base::Json parameters = {{"uid", uid}, {"subject", post.title}, {"kind_id", post.kindId},
        {"content", post.content}, {"xid", ""}, {"xkind", ""}, {"xlen", ""}, {"gps_lng", post.longitude},
        {"gps_lat", post.latitude}, {"addr", post.place}, {"img_id", "0"}, {"nm_post", "no"},
        {"simple", summary}, {"pay_value", price}, {"img_ids", tags}, {"phone_uid", uid},
        {"secret_key", QuilTools::getSecretKeyStr()}, {"action", ApiUrl::publishTopicUrlStr()},
        {"s_tvx_kind", bundle.infoString("app_kind")}, {"s_net_status", "wifi"},
        {"s_tvx_ver", bundle.infoString("app_ver")}, {"post_num", choosing_.count()}};
    return parameters;
}

// Needs post.edit to be set, since it is read without a check; sendPost() calls this only in its
// edit branch.
base::Json PaidStepSending::editParameters(
    const std::string& summary, const std::string& price, const std::string& tags) const
{
    const PaidStepPost& post = host_.stepPost();
    return {{"uid", BrintUtil::getUdidStr()}, {"subject", post.title}, {"post_id", post.edit->postId},
        {"new_kind_id", ""}, {"content", post.content}, {"xid", ""}, {"xkind", ""}, {"xlen", ""},
        {"gps_lng", post.longitude}, {"gps_lat", post.latitude}, {"addr", post.place}, {"img_id", "0"},
        {"nm_post", "no"}, {"simple", summary}, {"pay_value", price}, {"img_ids", tags},
        {"user_id", post.edit->authorId}, {"post_view", ""}, {"post_num", choosing_.count()}};
}

// The member pointer picks who handles the answer, so new posts and edits share one way out. The
// handler enables the button itself; the last callback does it when the request brings none.
void PaidStepSending::send(const std::string& action, const base::Json& parameters,
    void (PaidStepSending::*onAnswer)(const publish_requests::PublishAnswer&))
{
    // The step's scope delivers only while the step, and so this part, lives.
    publish_reply::postWithProgress(
        host_.stepController(), action, parameters,
        [this, onAnswer](ui::ViewController&, const publish_requests::PublishAnswer& answer) {
            (this->*onAnswer)(answer);
        },
        [this](ui::ViewController&) { setSendEnabled(true); });
}

void PaidStepSending::publishEnded(const publish_requests::PublishAnswer& answer)
{
    // The progress goes first, whatever the answer is, and the same call yields the navigation
    // that the next screen is opened on.
    const auto navigation = publish_reply::hideProgress(host_.stepController());
    setSendEnabled(true);
    // The draft goes only when the helper reports success; after a refusal the member still has
    // it.
    const PaidStepPost& post = host_.stepPost();
    if (publish_reply::openPublishedOrRefuse(
            navigation, answer, {post.buyMoneyPostChannel, post.buyGiftPostChannel}))
        removeOpenerDraft();
}

void PaidStepSending::editEnded(const publish_requests::PublishAnswer& answer)
{
    const auto navigation = publish_reply::hideProgress(host_.stepController());
    setSendEnabled(true);
    // A refused edit stays on this step, with the button enabled for another try.
    if (!answer.taken) {
        publish_reply::showRefusal(answer, "编辑话题失败");
        return;
    }
    // The edit is already taken here; without a navigation or a page there is just nothing to
    // open.
    if (!navigation)
        return;
    const PaidStepPost& post = host_.stepPost();
    auto page = ScreenRouter::shared().make(routes::kPost,
        {{"post_id", post.edit->postId}, {"show_share_view", true},
            {"buy_money_post", post.buyMoneyPostChannel}, {"buy_gift_post", post.buyGiftPostChannel}});
    if (!page)
        return;
    // Set before the push, since the flag is read when the page goes onto the stack. The success
    // message is then shown on the new page, which is the one the member sees.
    page->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(page, true);
    Praise::hudShowExpOnly(localized("编辑话题成功"), page->view());
}

void PaidStepSending::handOver(const base::Json& parameters)
{
    const PaidStepPost& post = host_.stepPost();
    const bool editing = post.edit.has_value();
    auto& screen = host_.stepController();
    // Fetched before the hand-over, which dismisses the screen, so that the progress on its view
    // can still be hidden afterwards.
    auto navigation = screen.navigationController();
    // A refusal means another post holds the background record. This step then stays open and its
    // button comes back; after a success the button stays disabled because the screen is leaving.
    if (!PostingBackgroundRecord::handOver(screen, post.joined, parameters, editing)) {
        if (navigation)
            kits::ProgressHUD::hideHUDForView(navigation->view(), true);
        setSendEnabled(true);
        return;
    }
    if (!editing && navigation)
        kits::ProgressHUD::hideHUDForView(navigation->view(), true);
}

// The two composers clear their drafts through different calls, so the one that opened this step
// decides which is used.
void PaidStepSending::removeOpenerDraft()
{
    if (host_.stepPost().fromNewTopic)
        NewPostViewController::removeDraft();
    else
        PostingTool::RemoveAllDraf();
}
