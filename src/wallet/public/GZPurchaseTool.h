#pragma once

#include "wallet/public/PurchaseActions.h"
#include "wallet/public/QMTransactionRecords.h"

#include "core/util/Amount.h"
#include "uikit/controls/OneTap.h"

#include "base/Json.h"
#include "net/RequestScope.h"
#include "ui/AlertView.h"
#include "ui/ViewController.h"
#include "web/payments/PaymentHandler.h"

#include <memory>
#include <optional>
#include <string>

// Buys a post and rewards a post from the balance: creates the order on the wallet service, asks the
// member to confirm (points) or shows the trade sheet (money), pays it and tells the page. A short
// points balance opens the charge sheet; a short money balance creates a payment order that is
// charged on the charge page (under 10 yuan) or through Alipay. One instance for the process; a new
// trade replaces the one before (its delayed steps are dropped), but not while a request of the one
// before is on its way: a second tap then would make a second order.
//
// The trade dictionary: "postId", "to_uid", "userName", "buyPrice" (a number or a decimal text),
// "title", "kindId", "PostChannelType", "currency_type" (1 points, 2 money), "action".
class GZPurchaseTool : public ui::AlertViewDelegate, public std::enable_shared_from_this<GZPurchaseTool> {
public:
    static constexpr int kConfirmTag = 188;
    static constexpr const char* kBuyGiftPost = "isBuyGiftPostChannel";
    static constexpr const char* kBuyMoneyPost = "isBuyMoneyPostChannel";
    static constexpr const char* kNorGiftPost = "isNorGiftPostChannel";
    static constexpr const char* kRewardPost = "isRewardPostChannel";
    // Delays before a short balance goes on: the pay order, the charge sheet.
    static constexpr double kPayOrderDelay = 1.0;
    static constexpr double kChargeSheetDelay = 1.5;
    // A payment order from this much on goes to Alipay; below it, to the charge page.
    static constexpr int64_t kAlipayFromFen = 1000;

    static std::shared_ptr<GZPurchaseTool> defaultManager();

    // The screen that starts the next trade, held weakly: toasts go on its view and, when it is a
    // GZPurchaseToolPage, it hears of a finished purchase or reward.
    void setVc(const std::shared_ptr<ui::ViewController>& vc) { Vc_ = vc; }
    std::shared_ptr<ui::ViewController> Vc() const { return Vc_.lock(); }

    void createOrderWithParamters(const base::Json& paramters);
    // Creates the payment order of a money post whose balance is short.
    void payOrderWithParamters(const base::Json& paramters);
    // Pays the order the member confirmed.
    void paymentWithParamters(const QMTransactionPayment& payment);

    // Buys the App Store product; the trade window closes and the HUD follows the purchase.
    // kept-uncalled: the purchase by product alone; the trade windows ask the payment manager themselves
    void IAP(const std::string& productId);

    // The confirmation's answer.
    void clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;

    // The replies, as their action values read them.
    void createOrderReply(const walletactions::TradeReply& reply);
    void payOrderReply(const walletactions::TradeReply& reply);
    void paymentReply(const walletactions::PaymentAnswer& answer);
    // What the Alipay client answered for the payment order.
    void alipayResult(web::AlipayOutcome outcome);

    // The last create or pay-order reply; the trade under way.
    base::Json responseObject = base::Json::object();
    std::string PostChannelType;
    std::string action;
    std::string updateType; // "buy" or "reward"

private:
    // The confirmation of a created order: it pays the order it showed.
    class ConfirmAlert;

    void toast(const std::string& text) const;
    void beginPullDownRefresh() const;
    void showChargeSheet(const base::Json& reply);
    // The order of a "ret" 1 reply; nullopt when it names no order or no positive amount.
    std::optional<QMTransactionPayment> createdOrder(const base::Json& reply) const;
    // Sends an order of the trade (CreatePostOrder or CreatePostPayOrder) with the HUD up and the trade
    // held; its reply goes to `then`, a lost one tells the member the order was not made.
    template <typename Order>
    void sendOrder(const Order& order, void (GZPurchaseTool::*then)(const walletactions::TradeReply&));

    std::weak_ptr<ui::ViewController> Vc_;
    // The trade dictionary of the trade under way, and its price: whole units for points, to the fen
    // for money.
    base::Json trade_ = base::Json::object();
    Money price_;
    bool points_ = true;
    // Counts trades, so a delayed step of one replaced meanwhile does nothing.
    unsigned long long serial_ = 0;
    // Held from a request to the wallet until its reply or failure.
    OneTap sending_;
    net::RequestScope scope_;
};
