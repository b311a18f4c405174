#pragma once

#include "wallet/public/QMTransactionRecords.h"

#include "base/Json.h"
#include "net/RequestScope.h"
#include "ui/AlertView.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// Buys a post for points and rewards a post from the balance: creates the order on the wallet
// service, asks the member to confirm, pays it and tells the page. One instance for the process;
// a new trade replaces the one before (its pending requests are dropped).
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

    static std::shared_ptr<GZPurchaseTool> defaultManager();

    // The screen that starts the next trade: toasts go on its view and, when it is a
    // GZPurchaseToolPage, it hears of a finished purchase or reward.
    void setVc(std::shared_ptr<ui::ViewController> vc) { Vc_ = std::move(vc); }
    const std::shared_ptr<ui::ViewController>& Vc() const { return Vc_; }

    void createOrderWithParamters(const base::Json& paramters);
    // Pays the order of responseObject.
    void paymentWithParamters();
    // The payment of responseObject's order; nullopt when the reply gave it no number.
    std::optional<QMTransactionPayment> paymentRecord() const;

    // The confirmation's answer.
    void clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;

    // The replies, as the requests hand them over.
    void createOrderReply(const base::Json& reply);
    void paymentReply(const base::Json& reply);

    // The last create reply; PostChannelType, action and updateType of the trade under way.
    base::Json responseObject = base::Json::object();
    std::string PostChannelType;
    std::string action;
    std::string updateType; // "buy" or "reward"

private:
    void toast(const std::string& text) const;
    // The whole price and the currency's name of the trade under way, for the confirmation.
    long long wholePrice_ = 0;
    std::shared_ptr<ui::ViewController> Vc_;
    net::RequestScope scope_;
};
