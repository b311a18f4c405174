#pragma once

#include "wallet/payment/WalletActions.h"

#include "base/BackgroundQueue.h"
#include "base/Json.h"
#include "kits/AppStore.h"
#include "net/RequestScope.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Buys one App Store product for the charge sheet, tells the wallet service of the purchase with the
// receipt, and checks the receipt with the App Store. A purchased transaction is finished only once
// the wallet answered that it credited it: until then it stays queued, with the parameters of its
// own purchase kept beside it in the documents folder, and the next launch tells the wallet again.
//
// `parameters`: "order_sn", "money", "fullScreen" ("yes": a plain charge told through
// "transaction/ios_handle"; else a charge that pays an order, "transaction/ios_handle_pay_order"),
// "apple_money" (plain charge), "action" and "type" ("buy" or a reward) for a paid order.
class PaymentManager : public kits::StoreObserver, public std::enable_shared_from_this<PaymentManager> {
public:
    // 0 purchasing, 1 credited by the wallet and verified by the receipt check, 2 failed, 3 restored.
    using StateBlock = std::function<void(int state)>;
    static constexpr int kPurchasing = 0;
    static constexpr int kVerified = 1;
    static constexpr int kFailed = 2;
    static constexpr int kRestored = 3;
    // Nothing was bought and nothing more will come: payments not allowed, no such product, or the
    // wallet did not credit the purchase (it stays queued). The caller ends its route quietly.
    static constexpr int kEnded = -1;
    static constexpr int kSandboxStatus = 21007;
    // After the wallet paid the order, the trade window closes this much later.
    static constexpr double kCloseDelay = 0.2;
    static constexpr double kVerifyTimeout = 10;

    static std::shared_ptr<PaymentManager> sharePayment();
    ~PaymentManager() override;

    std::string gid;
    base::Json parameters = base::Json::object();
    StateBlock stateblock;
    // The page that started a charge that pays an order: it hears of the purchase.
    std::weak_ptr<ui::ViewController> myViewController;
    std::weak_ptr<ui::ActivityIndicatorView> actionView;
    // Where "暂无商品信息" shows.
    std::weak_ptr<ui::View> myView;

    void paymentOfGId(const std::string& productId, StateBlock block);
    // Registers with the payment queue, so a purchase the wallet has not credited yet is told again.
    void resumeUnfinished();

    void paymentQueueUpdatedTransactions(const std::vector<kits::StoreTransaction>& transactions) override;

    // The wallet's answer about a purchase (nothing credited for a transport failure), and the App
    // Store's answer to a receipt check. Only a purchase the wallet credited ("ret" 1 or more) has
    // its receipt checked, and only that check reports kVerified.
    void walletAnswered(const std::string& transactionId, const base::Json& parameters,
        const walletactions::PurchaseCredit& credit, const std::string& receipt);
    void verifyAnswer(const std::string& body, const std::string& receipt, bool sandbox);

    // Where the parameters of each unfinished purchase are kept.
    static std::string pendingPath();

private:
    void report(int state) const;
    void productsReply(const std::vector<std::string>& products, bool failed);
    void purchased(const kits::StoreTransaction& transaction);
    void tellWallet(
        const std::string& transactionId, const base::Json& parameters, const std::string& receipt);
    void verifyPruchase(const std::string& receipt);

    base::Json pending() const;
    void keep(const std::string& transactionId, const base::Json& parameters);
    void forget(const std::string& transactionId);

    // A purchase was started and its transaction has not been seen yet.
    bool awaitingTransaction_ = false;
    bool observing_ = false;
    // Transactions whose wallet request is under way: a second delivery does not tell it twice.
    std::set<std::string> telling_;
    std::function<void(bool sandbox)> sandboxRetry_;
    std::vector<base::BackgroundTask> verifyTasks_;
    net::RequestScope scope_;
};
