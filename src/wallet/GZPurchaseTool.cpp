/*
 * Carries a purchase or reward for a post from order to payment. createOrderWithParamters checks
 * the price and posts the order, createOrderReply asks the member to confirm, clickedButtonAtIndex
 * starts the payment or reports the cancel, and paymentReply shows the outcome and updates the
 * page. The steps share the tool's fields: the channel type, the whole price and the order reply,
 * from which the payment takes its order number. Since defaultManager hands out one shared
 * instance, a new order overwrites these fields.
 */
#include "wallet/public/GZPurchaseTool.h"

#include "wallet/public/GZPurchaseToolPage.h"
#include "wallet/public/QMTransactionRecords.h"

#include "core/app/KRAppSetting.h"
#include "core/crypto/DesJsonField.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/util/Amount.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "kits/ProgressHUD.h"

namespace {

constexpr double kPrizeUserDelay = 1.0;

const char* const kBought = "购买成功";
const char* const kRewarded = "打赏成功";
const char* const kCreateFailed = "创建订单异常";
const char* const kBadTrade = "交易状态异常";

// Two channel types are purchases; any other value, an empty one included, is treated as a reward.
bool isBuying(const std::string& channelType)
{
    return channelType == GZPurchaseTool::kBuyGiftPost || channelType == GZPurchaseTool::kBuyMoneyPost;
}

// "【title】话题,<what><price><unit>"
std::string notice(const std::string& title, const char* what, long long price, const std::string& unit)
{
    // With title "A", "购买消费", price 9 and unit "元" this gives "【A】话题,购买消费9元".
    return "【" + title + "】话题," + what + std::to_string(price) + unit;
}

} // namespace

std::shared_ptr<GZPurchaseTool> GZPurchaseTool::defaultManager()
{
    return base::Singleton<GZPurchaseTool>::shared();
}

void GZPurchaseTool::toast(const std::string& text) const
{
    // With no page set the message is dropped, so callers need not check; the same goes for a
    // reply with an empty msg.
    if (Vc_ && !text.empty())
        Praise::hudShowTextOnly(text, Vc_->view());
}

void GZPurchaseTool::createOrderWithParamters(const base::Json& paramters)
{
    // Requests of an earlier trade are cancelled before the fields change, otherwise a late reply
    // would be read against the new trade's type and price.
    scope_.cancelAll();
    action = base::stringValue(paramters, "action");
    PostChannelType = base::stringValue(paramters, "PostChannelType");
    updateType = isBuying(PostChannelType) ? "buy" : "reward";
    // Emptied so that the order number of an earlier trade cannot be paid under this one.
    responseObject = base::Json::object();

    const long long currencyType = base::longLongValue(paramters, "currency_type");
    // Currency type 1 is named by the app's own currency setting; the rest are counted in "元".
    const std::string unit = currencyType == 1 ? KRAppSetting::getCurrencyInfo() : "元";

    // The service trades whole units: 9.9 is ordered as 9. A price that does not read, or comes to
    // nothing, is no trade.
    const std::optional<Money> price = Money::fromJson(paramters, "buyPrice");
    // The division drops the fraction: 9.9 is 990 units and gives 9, while 0.5 is 50 units, gives
    // 0 and is refused below. An unreadable price also becomes 0.
    wholePrice_ = price ? price->units() / 100 : 0;
    if (wholePrice_ < 1) {
        toast(kBadTrade);
        return;
    }

    QMTransactionOrder order;
    order.to_uid = base::stringValue(paramters, "to_uid");
    order.to_name = base::stringValue(paramters, "userName");
    order.order_name = "话题支出";
    order.seller_order_name = "话题收入";
    order.currency_type = currencyType;
    order.money = std::to_string(wholePrice_);
    order.post_id = base::stringValue(paramters, "postId");
    order.post_subject = base::stringValue(paramters, "title");
    order.kind_id = base::stringValue(paramters, "kindId");
    order.action = action;
    order.user_meg_title = "消费通知";
    order.to_user_meg_title = "收入通知";
    const bool buying = isBuying(PostChannelType);
    // Buyer and seller get the same title, price and unit; only the middle words differ, by
    // purchase or reward.
    order.user_meg_content = notice(order.post_subject, buying ? "购买消费" : "打赏消费", wholePrice_, unit);
    order.to_user_meg_content
        = notice(order.post_subject, buying ? "售卖获得" : "被打赏获得", wholePrice_, unit);

    const std::optional<base::Json> fields = DesJsonField::parameters(order.createJson());
    if (!fields) {
        toast(kCreateFailed);
        return;
    }
    // Shown only after the checks above, so none of the early returns leaves the progress display
    // up.
    kits::ProgressHUD::show();
    // The callbacks hold the tool weakly, so a pending request does not keep it alive.
    std::weak_ptr<GZPurchaseTool> weak = weak_from_this();
    scope_.add(KRVNetRequest::postJSONWithBaseUrl(
        ApiUrl::getQMBaseUrl(), ApiUrl::getTransactionCreatOrderStr(), *fields,
        [weak](const base::Json& reply) {
            if (auto self = weak.lock())
                self->createOrderReply(reply);
        },
        [weak](const net::HttpError&) {
            // Dismissed before the tool is looked up, so the display goes away even if the tool no
            // longer exists.
            kits::ProgressHUD::dismiss();
            if (auto self = weak.lock())
                self->toast(kCreateFailed);
        }));
}

void GZPurchaseTool::createOrderReply(const base::Json& reply)
{
    kits::ProgressHUD::dismiss();
    // Kept for paymentRecord, which reads the order number and amount after the member confirms. A
    // reply that is not an object is replaced by an empty one.
    responseObject = reply.is_object() ? reply : base::Json::object();
    const long long ret = base::longLongValue(responseObject, "ret");
    const std::string msg = base::stringValue(responseObject, "msg");
    const bool shortBalance = ret == 0 && base::longLongValue(responseObject, "not_money") == 1;
    // Charging a short balance and paying for money are the wallet sheets' part: until then the
    // service's own words say what happened.
    if (shortBalance || ret != 1 || PostChannelType == kBuyMoneyPost) {
        // Past this point there is only an order with ret 1 that is a gift purchase or a reward.
        toast(msg);
        return;
    }
    const std::string unit = KRAppSetting::getCurrencyInfo();
    const bool buying = PostChannelType == kBuyGiftPost;
    const std::string message
        = "支付 " + std::to_string(wholePrice_) + unit + (buying ? " 购买帖子?" : " 打赏帖子?");
    // Whatever was not a gift purchase becomes the reward type, so the cancel message and
    // paymentReply need to test for kBuyGiftPost only.
    if (!buying)
        PostChannelType = kRewardPost;
    auto alert = ui::AlertView::make(QLLocalizable::localizedString("提示"), message, weak_from_this(),
        QLLocalizable::localizedString("取消"), {QLLocalizable::localizedString("确定")});
    // clickedButtonAtIndex acts only on alerts with this tag; without it the member's answer would
    // be ignored.
    alert->setTag(kConfirmTag);
    alert->show();
}

void GZPurchaseTool::clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex)
{
    if (alertView.tag() != kConfirmTag)
        return;
    // Index 1 is the confirm button; any other index counts as a cancel and sends nothing.
    if (buttonIndex == 1)
        paymentWithParamters();
    else
        toast(PostChannelType == kBuyGiftPost ? "购买取消" : "打赏取消");
}

std::optional<QMTransactionPayment> GZPurchaseTool::paymentRecord() const
{
    QMTransactionPayment payment;
    payment.order_sn = base::optionalString(responseObject, "order_sn").value_or("");
    // The amount is the one the service returned with the order, not wholePrice_; when it is
    // missing an empty string is sent.
    payment.money = base::optionalString(responseObject, "pay_money").value_or("");
    payment.action = action;
    // An order the service did not number cannot be paid.
    if (payment.order_sn.empty())
        return std::nullopt;
    return payment;
}

void GZPurchaseTool::paymentWithParamters()
{
    const std::optional<QMTransactionPayment> payment = paymentRecord();
    // A missing order number and fields that could not be built end alike: a message and no
    // request.
    const std::optional<base::Json> fields
        = payment ? DesJsonField::parameters(payment->json()) : std::nullopt;
    if (!fields) {
        toast(kBadTrade);
        return;
    }
    std::weak_ptr<GZPurchaseTool> weak = weak_from_this();
    scope_.add(KRVNetRequest::postJSONWithBaseUrl(
        ApiUrl::getQMBaseUrl(), ApiUrl::getTransactionPaymentStr(), *fields,
        [weak](const base::Json& reply) {
            if (auto self = weak.lock())
                self->paymentReply(reply);
        },
        [](const net::HttpError&) {}));
}

void GZPurchaseTool::paymentReply(const base::Json& reply)
{
    // Only ret 0 is a refusal here, whereas createOrderReply goes on only with ret 1.
    if (base::longLongValue(reply, "ret") == 0) {
        toast(base::stringValue(reply, "msg"));
        return;
    }
    // Null when no page is set or the page does not implement GZPurchaseToolPage; the member then
    // sees the message and nothing is refreshed.
    auto* page = dynamic_cast<GZPurchaseToolPage*>(Vc_.get());
    if (PostChannelType == kBuyGiftPost) {
        toast(kBought);
        if (page)
            page->beginPullDownRefresh();
        return;
    }
    toast(kRewarded);
    if (!page)
        return;
    // The page that was rewarded, even when another trade has begun meanwhile.
    std::weak_ptr<ui::ViewController> screen = Vc_;
    // The page is held weakly, so one closed during the delay is neither kept alive nor called.
    // The cast inside needs no null check, as it already succeeded on this same object above.
    base::after(kPrizeUserDelay, [screen] {
        if (auto alive = screen.lock())
            dynamic_cast<GZPurchaseToolPage*>(alive.get())->postViewControllerUpdatePrizeUser();
    });
}
