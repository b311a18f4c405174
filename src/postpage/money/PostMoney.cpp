// Rewards and buying: the rewarders in the header, the reward sheet, the buy button's order, paying
// a held order from the balance, and the post's buyers and visitors.
#include "postpage/money/PostMoney.h"

#include "postpage/page/PostPageHost.h"
#include "postpage/public/KRPostView.h"
#include "postpage/sharing/PostSharing.h"

#include "models/posts/Post.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"
#include "wallet/public/GZPurchaseTool.h"
#include "wallet/public/HNPTradeWindow.h"
#include "wallet/public/QMAccountInfo.h"
#include "web/Routes.h"
#include "web/routes/WalletRoutes.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "core/app/CommunityCurrency.h"
#include "core/crypto/DesJsonField.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/Amount.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "kits/Analytics.h"
#include "kits/ProgressHUD.h"

#include <memory>
#include <string>

namespace {

// Both are delays handed to base::after: the first ends the rest of a tapped buy button, the
// second separates the success toast from the reload.
constexpr double kBuyBtnRest = 1.5;
constexpr double kBoughtPostReload = 1.0;
const char* const kBadTradeText = "交易状态异常";

} // namespace

// The host is kept by reference and not owned, so it has to outlive this object.
PostMoney::PostMoney(PostPageHost& host)
    : host_(host)
{
}

// Pays only when the button at index 1 is pressed on the alert tagged 188; another alert or index
// is ignored.
void PostMoney::clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex)
{
    if (buttonIndex == 1 && alertView.tag() == kBuyGiftPostAlertTag)
        buyGIftPostYes();
}

// ---- Rewards ----

void PostMoney::requestReward()
{
    const std::shared_ptr<Post>& post = host_.hostPost();
    if (!post)
        return;
    ActionRequest::send(host_.hostController().requestScope(),
        postactions::FetchRewardList{post->uid, QuilTools::getApp_kind(), post->postId},
        [this](const ActionResult<postactions::Rewarders>& result) { handleRewardListReply(result); });
}

void PostMoney::handleRewardListReply(const ActionResult<postactions::Rewarders>& result)
{
    if (!result.isDone())
        return;
    const auto& header = host_.hostHeader();
    // The order of the steps matters: the review caption is asked for with the label's present
    // text, so that must happen before setText replaces it. With three rewarders and no review
    // caption the label reads 3 followed by the localized suffix. The host is told last, when list
    // and label are both up to date.
    header->setRewarders(result.data());
    // A review's caption stays where the header would count the rewarders.
    const std::optional<std::string> review = host_.hostReviewCaption(header->prizeUserLabel()->text());
    header->addUserIconBtn();
    if (review)
        header->prizeUserLabel()->accessibilityIdentifier = "review-reason";
    header->prizeUserLabel()->setText(review
            ? *review
            : std::to_string(header->rewarders().list.size()) + QLLocalizable::localizedString("人打赏"));
    host_.hostHeaderChanged();
}

void PostMoney::prizeTapped(const std::string& userName, const std::string& uid)
{
    // Each refusal returns before the prize button is switched off, so none of them can leave it
    // disabled.
    if (!host_.hostPost() || host_.hostPrizeTapReviews())
        return;
    if (base::longLongValue(base::Json(uid)) == base::longLongValue(base::Json(BrintUtil::getUdidStr()))) {
        Praise::hudShowTextOnly(
            QLLocalizable::localizedString("不能给自己打赏"), host_.hostController().sharedController());
        return;
    }
    if (host_.hostAnonymousAuthor()) {
        Praise::hudShowTextOnly(
            QLLocalizable::localizedString("不可给匿名用户打赏"), host_.hostController().sharedController());
        return;
    }
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(),
            host_.hostController().sharedController(), ScreenRouter::How::Present);
        return;
    }
    kits::Analytics::shared().event("click_event", base::Json{{"name", "TO_REWARD"}});
    // The button stays off while the account request runs, so a second tap cannot start another;
    // handleAccountInfoReply switches it on again.
    std::weak_ptr<ui::Button> prize = host_.hostHeader()->prizeBtn();
    if (auto button = prize.lock())
        button->setUserInteractionEnabled(false);
    // userName and uid are captured by value, since the caller's strings may be gone when the
    // reply arrives.
    ActionRequest::send(host_.hostController().requestScope(),
        postactions::FetchPointsAccount{QuilTools::getApp_kind()},
        [this, userName, uid](
            const ActionResult<QMAccountInfo>& result) { handleAccountInfoReply(result, userName, uid); });
}

void PostMoney::handleAccountInfoReply(
    const ActionResult<QMAccountInfo>& result, const std::string& userName, const std::string& uid)
{
    const std::shared_ptr<Post>& post = host_.hostPost();
    // Comes before the early return so that a failed reply or a missing post also gives the button
    // back. The post is checked again because the host's post may have changed since the tap.
    if (const auto& prize = host_.hostHeader()->prizeBtn())
        prize->setUserInteractionEnabled(true);
    // A refusal has no balance to offer: the reader may tap again.
    if (!result.isDone() || !post)
        return;
    kits::ProgressHUD::dismiss();
    const QMAccountInfo& account = result.data();

    // The receiver comes from the tap, the post's data from the host at reply time, and the
    // balance and currency from the account reply.
    wallet::RewardSheetParams params;
    params.rate = CommunityCurrency::getGiftRate();
    params.toUid = uid;
    params.kindId = std::to_string(post->pindaoID);
    params.toName = userName;
    params.postId = host_.hostPostId();
    params.currencyId = account.currency_id;
    params.orderName = post->title.value_or("");
    params.balance = account.sum;
    params.orderAlipayFrom = "3";
    params.payOrderAlipayFrom = "8";
    params.postTitle = PostSharing::titleOf(post);
    params.from = host_.hostController().sharedController();
    auto sheet = ScreenRouter::shared().make(wallet::kRewardSheetRoute, params);
    HNPTradeWindow::showWithVc(sheet);
}

// ---- Buying ----

base::Json PostMoney::buyOrderParameters() const
{
    // Without a post the order still has every key, filled with empty texts, a default Money and
    // 0; buyTapped checks for a post before it asks for the order.
    const std::shared_ptr<Post>& post = host_.hostPost();
    base::Json order = base::Json::object();
    order["postId"] = post ? post->postId : std::string();
    order["to_uid"] = post ? post->uid : std::string();
    order["userName"] = post ? post->userName.value_or("") : std::string();
    // The exact amount as text, which the purchase tool reads as it reads a number.
    order["buyPrice"] = post ? post->buyPrice.json() : Money().json();
    order["title"] = post ? post->title.value_or("") : std::string();
    const PostPageHost::Channel channel = host_.hostChannel();
    order["kindId"] = channel.kindId;
    // The two flags are read separately: a channel with just buyMoneyPostChannel set gives
    // kBuyMoneyPost and currency_type 2, one with just buyGiftPostChannel gives kBuyGiftPost and
    // 1. With neither set the pair would be kBuyGiftPost and 2, but buyTapped turns such a channel
    // away first.
    order["PostChannelType"]
        = channel.buyMoneyPostChannel ? GZPurchaseTool::kBuyMoneyPost : GZPurchaseTool::kBuyGiftPost;
    order["currency_type"] = channel.buyGiftPostChannel ? 1 : 2;
    order["action"] = "post_pay";
    order["pingdao_id"] = post ? post->pindaoID : 0;
    return order;
}

void PostMoney::buyTapped(ui::Button& button)
{
    if (!BrintUtil::isLogined()) {
        ScreenRouter::shared().open(routes::kLogin, base::Json::object(),
            host_.hostController().sharedController(), ScreenRouter::How::Present);
        return;
    }
    // One order per tap: the button rests, whatever the order comes to.
    button.setUserInteractionEnabled(false);
    // A weak pointer, so the timer does not keep the button alive after its page has gone.
    std::weak_ptr<ui::View> locked = button.sharedView();
    base::after(kBuyBtnRest, [locked] {
        if (auto view = locked.lock())
            view->setUserInteractionEnabled(true);
    });
    const PostPageHost::Channel channel = host_.hostChannel();
    // Checked after the rest has begun, so a refused tap also leaves the button off for the delay.
    if ((!channel.buyGiftPostChannel && !channel.buyMoneyPostChannel) || !host_.hostPost()) {
        Praise::hudShowTextOnly(QLLocalizable::localizedString(kBadTradeText), host_.hostController().view());
        return;
    }
    auto tool = GZPurchaseTool::defaultManager();
    // Set before the order is created, since the tool reaches the page through this controller.
    tool->setVc(host_.hostController().sharedController());
    tool->createOrderWithParamters(buyOrderParameters());
}

void PostMoney::beginPullDownRefresh()
{
    host_.hostReload();
}

void PostMoney::buyGIftPostYes()
{
    // The page holds an order only when one was handed to it; without a number there is nothing to pay.
    const std::string orderSn = base::optionalString(responseObject_, "order_sn").value_or("");
    // Stays empty when the order has no number or when DesJsonField::parameters returns nothing;
    // both cases end in the same toast, and no request is sent. Past that check fields can be
    // dereferenced.
    std::optional<base::Json> fields;
    if (!orderSn.empty()) {
        const base::Json record = {{"order_sn", orderSn},
            {"money", base::optionalString(responseObject_, "pay_money").value_or("")}, {"source", 0},
            {"action", "post_pay"}};
        fields = DesJsonField::parameters(record);
    }
    if (!fields) {
        Praise::hudShowTextOnly(QLLocalizable::localizedString(kBadTradeText), host_.hostController().view());
        return;
    }
    ActionRequest::send(host_.hostController().requestScope(), postactions::PayFromBalance{*fields},
        [this](const ActionResult<ActionNone>& result) { handleBalancePaymentReply(result); });
}

void PostMoney::handleBalancePaymentReply(const ActionResult<ActionNone>& result)
{
    if (!result.isDone()) {
        // Only the service's own reason is worth a toast; a lost connection stays quiet.
        if (!result.message().empty())
            Praise::hudShowTextOnly(result.message(), host_.hostController().view());
        return;
    }
    Praise::hudShowTextOnly(QLLocalizable::localizedString("购买成功"), host_.hostController().view());
    // The lambda holds a bare this pointer, so the delayed call is wrapped by the controller's
    // request scope instead of being left to run on its own.
    base::after(
        kBoughtPostReload, host_.hostController().requestScope().guard([this] { host_.hostReload(); }));
}

void PostMoney::intoRecentlyVisitTableVCWithPostId(const std::string& postId, long type)
{
    // The channel id is that of the host's current channel, while the post id is the caller's.
    // Types other than 0 and 1 are passed on without a title.
    base::Json parameters = {{"post_id", postId}, {"pindao_id", host_.hostChannel().kindId}, {"type", type}};
    if (type == 1)
        parameters["title"] = QLLocalizable::localizedString("购买记录");
    else if (type == 0)
        parameters["title"] = QLLocalizable::localizedString("最近访客");
    ScreenRouter::shared().open(routes::kRecentlyVisit, parameters, host_.hostController().sharedController(),
        ScreenRouter::How::Push);
}
