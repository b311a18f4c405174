/*
 * Takes the purchase or reward of a post from the caller's fields to a paid order.
 * createOrderWithParamters starts a trade, and the kind of reply then leads to a confirmation
 * alert, a trade sheet, a charge sheet or a second order paid with money. The steps share trade_,
 * price_, action, updateType and PostChannelType, which are read again when replies and timers
 * come back. serial_ marks the trade a delayed step belongs to, and sending_ keeps a second trade
 * from starting while a request is out. Messages appear on the screen in Vc_, so it must be set
 * first.
 */
#include "wallet/public/GZPurchaseTool.h"

#include "wallet/payment/HNPNoEnoughGifeVc.h"
#include "wallet/payment/HNPTradeViewController.h"
#include "wallet/payment/PaymentManager.h"
#include "wallet/payment/WalletActions.h"
#include "wallet/payment/WalletPayments.h"
#include "wallet/public/AlipayOrderString.h"
#include "wallet/public/GZPurchaseToolPage.h"
#include "wallet/public/HNPTradeWindow.h"
#include "wallet/records/QMOrderOrigin.h"

#include "core/app/CommunityCurrency.h"
#include "core/crypto/DesJsonField.h"
#include "core/net/ActionRequest.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/HNPNavigationController.h"
#include "uikit/screens/ScreenParts.h"
#include "web/payments/ShopOrders.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "kits/ProgressHUD.h"

namespace {

// Seconds between the reward toast and the call that makes the rewarded page update.
constexpr double kPrizeUserDelay = 1.0;
constexpr double kAlipayRefreshDelay = 1.0;

const char* const kBought = "购买成功";
const char* const kRewarded = "打赏成功";
const char* const kCreateFailed = "创建订单异常";
const char* const kBadTrade = "交易状态异常";

// The order number of a reply: a text or a number, never an object or a list.
std::string orderNumber(const base::Json& reply)
{
    const base::Json* number = base::find(reply, "order_sn");
    // A missing number and one of the wrong type both give the empty text, which createdOrder and
    // payOrderReply treat as an order that cannot be paid.
    if (!number || !(number->is_string() || number->is_number()))
        return "";
    return base::stringValue(reply, "order_sn");
}

bool isBuying(const std::string& channelType)
{
    // Two channel types count as buying; whatever else arrives, an empty type included, is handled
    // as a reward.
    return channelType == GZPurchaseTool::kBuyGiftPost || channelType == GZPurchaseTool::kBuyMoneyPost;
}

// "【title】话题,<what><amount><unit>"
std::string notice(
    const std::string& title, const char* what, const std::string& amount, const std::string& unit)
{
    // For the title A, the amount 9 and the unit 元, a purchase reads "【A】话题,购买消费9元".
    return "【" + title + wire("】话题,") + what + amount + unit;
}

// The same with a full-width comma, as the pay order writes it.
std::string payNotice(
    const std::string& title, const char* what, const std::string& amount, const std::string& unit)
{
    return "【" + title + wire("】话题，") + what + amount + unit;
}

} // namespace

// An alert that carries the payment it asks about. The answer therefore pays the order shown in
// the message, not whatever the tool's fields hold by the time a button is pressed.
class GZPurchaseTool::ConfirmAlert : public ui::AlertView {
public:
    ConfirmAlert(
        std::string message, std::weak_ptr<ui::AlertViewDelegate> delegate, QMTransactionPayment payment)
        : ui::AlertView(QLLocalizable::localizedString("提示"), std::move(message), std::move(delegate),
            QLLocalizable::localizedString("取消"), {QLLocalizable::localizedString("确定")})
        , payment(std::move(payment))
    {
        setTag(kConfirmTag);
    }
    QMTransactionPayment payment;
};

std::shared_ptr<GZPurchaseTool> GZPurchaseTool::defaultManager()
{
    return base::Singleton<GZPurchaseTool>::shared();
}

void GZPurchaseTool::toast(const std::string& text) const
{
    // With the screen gone or the text empty nothing is shown, so callers need no check of their
    // own.
    if (auto vc = Vc_.lock(); vc && !text.empty())
        Praise::hudShowTextOnly(text, vc->view());
}

void GZPurchaseTool::beginPullDownRefresh() const
{
    // The locked pointer is kept in a local because page is a raw pointer into the screen and must
    // stay valid through the call.
    const auto screen = Vc_.lock();
    if (auto* page = screenRole<GZPurchaseToolPage>(screen.get()))
        page->beginPullDownRefresh();
}

// Starts a new trade: resets the shared state, checks the price, builds the order with the notices
// for both sides and sends it. The reply goes to createOrderReply.
void GZPurchaseTool::createOrderWithParamters(const base::Json& paramters)
{
    // A call made while a request is out is dropped without a message, before the running trade's
    // fields are touched.
    if (sending_.held())
        return;
    // Requests of the previous trade are cancelled, and the new serial turns its delayed steps
    // stale: those compare the serial they captured with this one before they act.
    scope_.cancelAll();
    ++serial_;
    // Anything but an object becomes an empty one, so the reads below find no fields and the trade
    // ends at the price check.
    trade_ = paramters.is_object() ? paramters : base::Json::object();
    action = base::stringValue(trade_, "action");
    PostChannelType = base::stringValue(trade_, "PostChannelType");
    // Set here and not in payOrderWithParamters, so the money order that follows a shortage still
    // knows whether the trade began as a purchase or as a reward.
    updateType = isBuying(PostChannelType) ? "buy" : "reward";
    responseObject = base::Json::object();

    const long long currencyType = base::longLongValue(trade_, "currency_type");
    // Any type other than 2 is traded in points.
    points_ = currencyType != 2;
    const std::string unit = points_ ? CommunityCurrency::getCurrencyInfo() : wire("元");

    // Points trade whole units (9.9 is ordered as 9); money keeps its fen. A price that does not read,
    // or comes to nothing, is no trade.
    const std::optional<Money> price = Money::fromJson(trade_, "buyPrice");
    // An unreadable price becomes zero and is refused by the minimum below.
    price_ = price ? *price : Money();
    if (points_)
        price_ = Money::fromUnits(price_.units() / 100 * 100);
    // Units are hundredths. A points price of 0.5 is 50 units, is cut to 0 above and falls under
    // the minimum of 100; a money price of 0.01 is 1 unit and passes.
    if (price_.units() < (points_ ? 100 : 1)) {
        toast(localized(kBadTrade));
        return;
    }
    // Points are written without decimals: 900 units give "9".
    const std::string amount = points_ ? std::to_string(price_.units() / 100) : price_.text();

    QMTransactionOrder order;
    order.to_uid = base::stringValue(trade_, "to_uid");
    order.to_name = base::stringValue(trade_, "userName");
    order.order_name = wire("话题支出");
    order.seller_order_name = wire("话题收入");
    order.currency_type = currencyType;
    order.money = amount;
    order.post_id = base::stringValue(trade_, "postId");
    order.post_subject = base::stringValue(trade_, "title");
    order.kind_id = base::stringValue(trade_, "kindId");
    order.action = action;
    order.user_meg_title = wire("消费通知");
    order.to_user_meg_title = wire("收入通知");
    const bool buying = isBuying(PostChannelType);
    // The payer's and the receiver's notice share title, amount and unit and differ in the verb,
    // which depends on buying or rewarding.
    order.user_meg_content
        = notice(order.post_subject, buying ? wire("购买消费") : wire("打赏消费"), amount, unit);
    order.to_user_meg_content
        = notice(order.post_subject, buying ? wire("售卖获得") : wire("被打赏获得"), amount, unit);

    // A record too long to encipher is not sent: the member reads what a lost request shows.
    const std::optional<base::Json> fields = DesJsonField::parameters(order.createJson());
    // Leaving here happens before sendOrder takes sending_, so the member can try again at once.
    if (!fields) {
        toast(localized(kCreateFailed));
        return;
    }
    sendOrder(walletactions::CreatePostOrder{*fields}, &GZPurchaseTool::createOrderReply);
}

// Sends either kind of order and passes a finished reply to the given member function. It is a
// template because the two requests have different types but share the progress display, the
// sending_ lock and the message for a lost request.
template <typename Order>
void GZPurchaseTool::sendOrder(
    const Order& order, void (GZPurchaseTool::*then)(const walletactions::TradeReply&))
{
    kits::ProgressHUD::show();
    // The callback holds the tool weakly, so a request under way does not keep it alive.
    std::weak_ptr<GZPurchaseTool> weak = weak_from_this();
    sending_.take();
    ActionRequest::send(scope_, order, [weak, then](const ActionResult<walletactions::TradeReply>& result) {
        // A finished result leaves the progress display to the handler; createOrderReply and
        // payOrderReply both dismiss it as their first step.
        if (!result.isDone())
            kits::ProgressHUD::dismiss();
        if (auto self = weak.lock()) {
            // Released before the handler runs, so a new trade can start whichever way the handler
            // ends.
            self->sending_.release();
            // A refusal by the service that arrives as a proper reply counts as done too. The
            // handler sorts it out by its kind.
            if (result.isDone())
                (self.get()->*then)(result.data());
            else
                self->toast(localized(kCreateFailed));
        }
    });
}

// Reads the order to be paid out of a reply. It gives nothing unless there is an order number and
// a pay_money above zero, so a caller never asks the member to confirm an order without a price.
std::optional<QMTransactionPayment> GZPurchaseTool::createdOrder(const base::Json& reply) const
{
    QMTransactionPayment payment;
    payment.order_sn = orderNumber(reply);
    const std::optional<Money> money = Money::fromJson(reply, "pay_money");
    if (payment.order_sn.empty() || !money || money->units() <= 0)
        return std::nullopt;
    // The amount stays in the service's own wording; the parsed Money served for the check alone.
    payment.money = base::optionalString(reply, "pay_money").value_or("");
    payment.action = action;
    return payment;
}

// Decides what follows the first order. A shortage leads to a money order or the charge sheet, a
// made order to the trade sheet or the confirmation alert, and other kinds end with a message.
void GZPurchaseTool::createOrderReply(const walletactions::TradeReply& reply)
{
    kits::ProgressHUD::dismiss();
    responseObject = reply.reply;
    if (reply.kind == walletactions::TradeReply::Short) {
        std::weak_ptr<GZPurchaseTool> weak = weak_from_this();
        // The currency type of the reply, not that of the request, tells a shortage of money from
        // a shortage of points.
        if (base::stringValue(responseObject, "currency_type") == "2") {
            // Rebuilds the trade for payOrderWithParamters, with the price already checked. It has
            // no "action" entry: the second order takes that from the action member set at the
            // start.
            base::Json order = {{"to_uid", trade_.value("to_uid", base::Json())},
                {"postId", trade_.value("postId", base::Json())},
                {"userName", trade_.value("userName", base::Json())}, {"buyPrice", price_.text()},
                {"title", trade_.value("title", base::Json())},
                {"kindId", trade_.value("kindId", base::Json())}, {"PostChannelType", PostChannelType},
                {"currency_type", trade_.value("currency_type", base::Json())}, {"order_alipay_from", 0}};
            // The order is captured by value, and the serial check drops the step if another trade
            // has started during the delay.
            base::after(kPayOrderDelay, [weak, order, serial = serial_] {
                if (auto self = weak.lock(); self && self->serial_ == serial)
                    self->payOrderWithParamters(order);
            });
            return;
        }
        toast(base::replaceAll(localized("%@不足, 将进行充值"), "%@", CommunityCurrency::getCurrencyInfo()));
        // The sheet needs the balance and rate of this reply, so the delayed step keeps its own
        // copy instead of reading responseObject later.
        const base::Json shortReply = responseObject;
        base::after(kChargeSheetDelay, [weak, shortReply, serial = serial_] {
            if (auto self = weak.lock(); self && self->serial_ == serial)
                self->showChargeSheet(shortReply);
        });
        return;
    }
    if (reply.kind != walletactions::TradeReply::Made) {
        toast(reply.message.empty() ? localized(kCreateFailed) : reply.message);
        return;
    }
    const std::optional<QMTransactionPayment> payment = createdOrder(responseObject);
    if (!payment) {
        toast(localized(kBadTrade));
        return;
    }
    // A post bought with money gets the trade sheet, which receives the order number and price,
    // and skips the alert.
    if (PostChannelType == kBuyMoneyPost) {
        TradeParams trade;
        trade.tradeTitle = base::stringValue(trade_, "title");
        trade.tradeWaterNum = payment->order_sn;
        // createdOrder has already read pay_money from this same reply, so the fallback to zero is
        // not reached here.
        trade.tradePrice = Money::fromJson(responseObject, "pay_money").value_or(Money());
        auto sheet = std::make_shared<HNPTradeViewController>(std::move(trade));
        HNPTradeWindow::showWithVc(sheet);
        return;
    }
    const std::string unit = CommunityCurrency::getCurrencyInfo();
    const bool buying = PostChannelType == kBuyGiftPost;
    // "%ld" is replaced with whole units and "%@" with the currency name: a points price of 900
    // units asks about 9.
    const std::string message = base::replaceAll(
        base::replaceAll(localized(buying ? "支付 %ld%@ 购买帖子?" : "支付 %ld%@ 打赏帖子?"), "%ld",
            std::to_string(price_.units() / 100)),
        "%@", unit);
    // Reward channels are folded into one type here. The later steps tell a purchase from a reward
    // by comparing with kBuyGiftPost.
    if (!buying)
        PostChannelType = kRewardPost;
    std::make_shared<ConfirmAlert>(message, weak_from_this(), *payment)->show();
}

// Opens the charge sheet over the trade window. What is owned and the rate come from the reply,
// what is needed from price_, and the post and its receiver from trade_.
void GZPurchaseTool::showChargeSheet(const base::Json& reply)
{
    const bool buying = updateType == "buy";
    ChargeSheetParams sheetParams;
    sheetParams.topTitle
        = base::replaceAll(localized("%@不足 需先充值"), "%@", CommunityCurrency::getCurrencyInfo());
    sheetParams.order_alipay_from = buying ? QMOrderOrigin::kBuyPost : QMOrderOrigin::kRewardPost;
    sheetParams.pay_order_alipay_from = QMOrderOrigin::paymentCode(sheetParams.order_alipay_from);
    sheetParams.yesBtnTitle = buying ? textKey("充值并购买") : textKey("充值并打赏");
    // Type 3 makes the sheet fill itself through updateData3.
    sheetParams.type = 3;
    sheetParams.haveGift = Money::roundedFromJson(reply, "currency_money").value_or(Money());
    sheetParams.needGift = price_;
    sheetParams.rate = static_cast<long>(base::longLongValue(reply, "rate"));
    sheetParams.currency_type = base::stringValue(reply, "currency_type");
    sheetParams.currency_id = base::optionalString(reply, "currency_id").value_or("");
    sheetParams.post_id = base::stringValue(trade_, "postId");
    sheetParams.post_subject = base::stringValue(trade_, "title");
    sheetParams.kind_id = base::stringValue(trade_, "kindId");
    sheetParams.to_uid = base::stringValue(trade_, "to_uid");
    sheetParams.to_name = base::stringValue(trade_, "userName");
    sheetParams.updataType = updateType;
    sheetParams.mycontroller = Vc_;
    auto sheet = std::make_shared<HNPNoEnoughGifeVc>(std::move(sheetParams));
    HNPTradeWindow::showWithVc(sheet);
}

void GZPurchaseTool::IAP(const std::string& productId)
{
    // The callback runs for each state the payment reports. The trade window is hidden on every
    // one, and a state not listed leaves the progress display as it is.
    PaymentManager::sharePayment()->paymentOfGId(productId, [](int state) {
        HNPTradeWindow::hide();
        if (state == PaymentManager::kPurchasing)
            kits::ProgressHUD::showWithStatus(localized("商品添加进列表,等待支付..."));
        else if (state == PaymentManager::kVerified)
            kits::ProgressHUD::showSuccessWithStatus(localized("支付成功"));
        else if (state == PaymentManager::kFailed)
            kits::ProgressHUD::showErrorWithStatus(localized("支付失败"));
        else if (state == PaymentManager::kEnded)
            kits::ProgressHUD::dismiss();
    });
}

void GZPurchaseTool::clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex)
{
    // Both the tag and the class are checked, because the payment can be read only from a
    // ConfirmAlert.
    auto* confirm = dynamic_cast<ConfirmAlert*>(&alertView);
    if (alertView.tag() != kConfirmTag || !confirm)
        return;
    // The alert lists cancel first, so 1 is the confirm button and any other index counts as
    // cancelled.
    if (buttonIndex == 1)
        paymentWithParamters(confirm->payment);
    else
        toast(PostChannelType == kBuyGiftPost ? localized("购买取消") : localized("打赏取消"));
}

// Pays an order the member has confirmed. If the record cannot be enciphered, nothing is sent and
// nothing is shown.
void GZPurchaseTool::paymentWithParamters(const QMTransactionPayment& payment)
{
    const std::optional<base::Json> fields = DesJsonField::parameters(payment.json());
    if (!fields)
        return;
    std::weak_ptr<GZPurchaseTool> weak = weak_from_this();
    // Held until the answer arrives, so createOrderWithParamters starts no other trade while this
    // one is being paid.
    sending_.take();
    ActionRequest::send(scope_, walletactions::PayPostOrder{*fields},
        [weak](const ActionResult<walletactions::PaymentAnswer>& result) {
            if (auto self = weak.lock()) {
                self->sending_.release();
                // A lost payment tells nothing: the order stays to be paid.
                if (result.isDone())
                    self->paymentReply(result.data());
            }
        });
}

void GZPurchaseTool::paymentReply(const walletactions::PaymentAnswer& answer)
{
    if (!answer.paid) {
        toast(answer.message.empty() ? localized(kBadTrade) : answer.message);
        return;
    }
    // A purchase refreshes the page at once. A reward, handled below, updates the page after
    // kPrizeUserDelay.
    if (PostChannelType == kBuyGiftPost) {
        toast(localized(kBought));
        beginPullDownRefresh();
        return;
    }
    toast(localized(kRewarded));
    // The page that was rewarded, even when another trade has begun meanwhile.
    std::weak_ptr<ui::ViewController> screen = Vc_;
    base::after(kPrizeUserDelay, [screen] {
        const auto rewarded = screen.lock();
        if (auto* page = screenRole<GZPurchaseToolPage>(rewarded.get()))
            page->postViewControllerUpdatePrizeUser();
    });
}

// Places the money order that follows a shortage. It is also an entry for callers with fields of
// their own.
void GZPurchaseTool::payOrderWithParamters(const base::Json& paramters)
{
    // A step of the trade, not a tap: what it drops will not answer.
    scope_.cancelAll();
    // The cancelled request will not call back to free the lock, so it is freed by hand; otherwise
    // later trades would be turned away.
    sending_.release();
    ++serial_;
    // Without an object the trade already held is ordered again.
    if (paramters.is_object())
        trade_ = paramters;
    PostChannelType = base::stringValue(trade_, "PostChannelType");
    // The unit is chosen the other way round from the first order: 1 names points and any other
    // type reads as yuan.
    const std::string unit = base::longLongValue(trade_, "currency_type") == 1
        ? CommunityCurrency::getCurrencyInfo()
        : wire("元");
    const std::optional<Money> price = Money::fromJson(trade_, "buyPrice");
    // The price is not cut to whole units here: 990 units stay 990, and the smallest accepted
    // price is one unit.
    if (!price || price->units() <= 0) {
        toast(localized(kBadTrade));
        return;
    }
    price_ = *price;
    const std::string amount = price_.text();

    QMTransactionOrder order;
    order.to_uid = base::stringValue(trade_, "to_uid");
    order.to_name = base::stringValue(trade_, "userName");
    order.order_name = wire("话题交易");
    order.seller_order_name = wire("支付宝充值");
    order.currency_type = base::longLongValue(trade_, "currency_type");
    order.money = amount;
    order.order_alipay_from = QMOrderOrigin::kBuyPost;
    order.pay_order_alipay_from = QMOrderOrigin::paymentCode(QMOrderOrigin::kBuyPost);
    order.post_id = base::stringValue(trade_, "postId");
    order.post_subject = base::stringValue(trade_, "title");
    order.kind_id = base::stringValue(trade_, "kindId");
    order.action = action;
    order.user_meg_title = wire("消费通知");
    order.user_meg_content = payNotice(order.post_subject, wire("购买消费"), amount, unit);
    order.to_user_meg_title = wire("收入通知");
    order.to_user_meg_content = payNotice(order.post_subject, wire("被购买获得"), amount, unit);
    order.pay_money = amount;

    // The members are first written as one text, which is then turned into the single field the
    // request carries. Either order ends with the same message when that fails.
    const std::optional<std::string> field = web::orderField(web::orderText(order.payMembers()));
    if (!field) {
        toast(localized(kCreateFailed));
        return;
    }
    sendOrder(walletactions::CreatePostPayOrder{*field}, &GZPurchaseTool::payOrderReply);
}

void GZPurchaseTool::payOrderReply(const walletactions::TradeReply& reply)
{
    kits::ProgressHUD::dismiss();
    responseObject = reply.reply;
    // A shortage is treated as a refusal at this stage, so a second shortage cannot start another
    // money order.
    if (reply.kind == walletactions::TradeReply::Refused || reply.kind == walletactions::TradeReply::Short) {
        toast(reply.message.empty() ? localized(kCreateFailed) : reply.message);
        return;
    }
    // Past this point there is a made order for a post bought with money; anything else ends
    // without a message.
    if (reply.kind != walletactions::TradeReply::Made || PostChannelType != kBuyMoneyPost)
        return;
    const std::optional<Money> pay = Money::fromJson(responseObject, "pay_money");
    const std::string orderSn = orderNumber(responseObject);
    if (!pay || pay->units() <= 0 || orderSn.empty()) {
        toast(localized(kBadTrade));
        return;
    }
    // Amounts below kAlipayFromFen open the full-page charge sheet, while the threshold itself and
    // above go straight to Alipay.
    if (pay->units() < kAlipayFromFen) {
        const bool buying = updateType == "buy";
        ChargeSheetParams sheetParams;
        sheetParams.topTitle
            = base::replaceAll(localized("%@不足 需先充值"), "%@", CommunityCurrency::getCurrencyInfo());
        sheetParams.order_alipay_from = buying ? QMOrderOrigin::kBuyPost : QMOrderOrigin::kRewardPost;
        sheetParams.pay_order_alipay_from = QMOrderOrigin::paymentCode(sheetParams.order_alipay_from);
        sheetParams.yesBtnTitle = textKey("充值并购买");
        // These two flags together keep the sheet away from in-app products, so an amount without
        // a product can still be charged there.
        sheetParams.fullScreen = true;
        sheetParams.showOneMoneyLabel = true;
        sheetParams.type = 4;
        sheetParams.haveGift = Money::roundedFromJson(responseObject, "currency_money").value_or(Money());
        sheetParams.needGift = *pay;
        sheetParams.currency_type = base::optionalString(responseObject, "currency_type").value_or("2");
        sheetParams.currency_id = base::optionalString(responseObject, "currency_id").value_or("");
        sheetParams.post_id = base::stringValue(trade_, "postId");
        sheetParams.post_subject = base::stringValue(trade_, "title");
        sheetParams.kind_id = base::stringValue(trade_, "kindId");
        sheetParams.to_name = base::stringValue(trade_, "userName");
        sheetParams.to_uid = base::stringValue(trade_, "to_uid");
        sheetParams.updataType = updateType;
        sheetParams.mycontroller = Vc_;
        auto sheet = std::make_shared<HNPNoEnoughGifeVc>(std::move(sheetParams));
        // The sheet gets a navigation controller of its own, which gives it a title bar and lets
        // its back button dismiss it as the first page.
        if (auto vc = Vc_.lock())
            vc->presentViewController(std::make_shared<HNPNavigationController>(sheet), true);
        return;
    }
    // "total_fee" goes as the service sent it.
    web::AlipayOrderValues values{orderSn, wire("付费帖购买"),
        base::optionalString(responseObject, "order_detial").value_or(""),
        base::optionalString(responseObject, "pay_money").value_or("")};
    std::weak_ptr<GZPurchaseTool> weak = weak_from_this();
    wallet::WalletPayments().payWithAlipay(values, [weak](web::AlipayOutcome outcome) {
        if (auto self = weak.lock())
            self->alipayResult(outcome);
    });
}

// Cancelled and failed payments end with a message. Success announces the purchase first and
// refreshes the page after kAlipayRefreshDelay.
void GZPurchaseTool::alipayResult(web::AlipayOutcome outcome)
{
    switch (outcome) {
    case web::AlipayOutcome::Cancelled:
        toast(localized("购买取消"));
        return;
    case web::AlipayOutcome::Failed:
        toast(localized("购买失败"));
        return;
    case web::AlipayOutcome::Success:
        break;
    }
    toast(localized(kBought));
    std::weak_ptr<GZPurchaseTool> weak = weak_from_this();
    base::after(kAlipayRefreshDelay, [weak] {
        if (auto self = weak.lock())
            self->beginPullDownRefresh();
    });
}
