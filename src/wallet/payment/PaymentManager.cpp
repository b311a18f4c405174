/*
 * Takes an App Store purchase from the product request to a credited and checked receipt. The
 * product reply queues the payment, the queue's first update ties the transaction to its
 * parameters in a file, and a purchased transaction is told to the wallet; a credit finishes it,
 * drops its entry and starts the receipt check. gid, parameters and stateblock describe the latest
 * purchase started, while the wallet steps read the entry kept for their own transaction. The
 * parameters must therefore be set before that transaction first appears.
 */
#include "wallet/payment/PaymentManager.h"

#include "wallet/public/GZPurchaseToolPage.h"
#include "wallet/public/HNPTradeWindow.h"

#include "core/app/CommunityCurrency.h"
#include "core/crypto/Base64.h"
#include "core/net/ActionRequest.h"
#include "core/net/ApiUrl.h"
#include "core/net/Transfer.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenParts.h"
#include "web/payments/ShopOrders.h"

#include "base/BackgroundQueue.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/WholeNumber.h"
#include "kits/ProgressHUD.h"

namespace {

const char* const kPaymentChargeFailed = "充值失败,请重试...";

bool paymentIsPlainCharge(const base::Json& parameters)
{
    // The exact text "yes" decides the wallet action, the fields sent and what happens after the
    // credit.
    return base::stringValue(parameters, "fullScreen") == "yes";
}

} // namespace

std::shared_ptr<PaymentManager> PaymentManager::sharePayment()
{
    return base::Singleton<PaymentManager>::shared();
}

PaymentManager::~PaymentManager()
{
    kits::AppStore::shared().removeTransactionObserver(this);
}

std::string PaymentManager::pendingPath()
{
    return base::documentsFolder() + "/PendingPurchases.json";
}

base::Json PaymentManager::pending() const
{
    const std::optional<std::string> text = base::readFile(pendingPath());
    std::optional<base::Json> saved = text ? base::parseJson(*text) : std::nullopt;
    // A missing file, broken JSON or a value that is not an object all read as an empty object, so
    // callers can look up, add and erase without checks of their own.
    return saved && saved->is_object() ? *saved : base::Json::object();
}

void PaymentManager::keep(const std::string& transactionId, const base::Json& kept)
{
    base::Json all = pending();
    all[transactionId] = kept;
    base::writeFileAtomically(pendingPath(), all.dump());
}

void PaymentManager::forget(const std::string& transactionId)
{
    base::Json all = pending();
    // The file is rewritten only if an entry went, so forgetting an unknown id neither creates nor
    // touches it.
    if (all.erase(transactionId) > 0)
        base::writeFileAtomically(pendingPath(), all.dump());
}

void PaymentManager::report(int state) const
{
    if (stateblock)
        stateblock(state);
}

void PaymentManager::resumeUnfinished()
{
    if (observing_)
        return;
    // The flag keeps the manager from registering twice, since this runs on its own and again at
    // the start of each permitted purchase.
    observing_ = true;
    kits::AppStore::shared().addTransactionObserver(shared_from_this());
}

void PaymentManager::paymentOfGId(const std::string& productId, StateBlock block)
{
    // These two refusals are only logged: the block is not stored yet, so nothing is reported to
    // the caller.
    if (productId.empty()) {
        base::log(base::LogLevel::Info, wire("id 不能为nil"));
        return;
    }
    if (!block) {
        base::log(base::LogLevel::Info, wire("block 不能为nil"));
        return;
    }
    // Stored before the permission check, so that its kEnded reaches this caller and not the one
    // before.
    gid = productId;
    stateblock = std::move(block);
    if (!kits::AppStore::shared().canMakePayments()) {
        base::log(base::LogLevel::Info, wire("不允许程序内付费"));
        report(kEnded);
        return;
    }
    resumeUnfinished();
    // Set before the request goes out and cleared by the first matching transaction, or by a
    // product reply that ends the purchase early.
    awaitingTransaction_ = true;
    std::weak_ptr<PaymentManager> weak = weak_from_this();
    kits::AppStore::shared().requestProducts({gid}, [weak](std::vector<std::string> products, bool failed) {
        if (auto self = weak.lock())
            self->productsReply(products, failed);
    });
}

void PaymentManager::productsReply(const std::vector<std::string>& products, bool failed)
{
    if (failed) {
        awaitingTransaction_ = false;
        report(kFailed);
        return;
    }
    // The store can answer without knowing the product. That ends the route with kEnded after its
    // own message, whereas a failed request reports kFailed.
    if (std::find(products.begin(), products.end(), gid) == products.end()) {
        awaitingTransaction_ = false;
        if (auto view = myView.lock())
            Praise::hudShowTextOnly(localized("暂无商品信息"), view);
        kits::ProgressHUD::dismiss();
        report(kEnded);
        return;
    }
    kits::AppStore::shared().addPayment(gid);
}

void PaymentManager::paymentQueueUpdatedTransactions(const std::vector<kits::StoreTransaction>& transactions)
{
    for (const kits::StoreTransaction& transaction : transactions) {
        const std::string& id = transaction.transactionIdentifier;
        // The first sight of the purchase just started binds it to its own parameters.
        if (awaitingTransaction_ && transaction.productIdentifier == gid && !pending().contains(id)) {
            // All three tests are needed. An older uncredited purchase of the same product may be
            // delivered again while a new one is awaited; its id is already in the file, so it
            // keeps its own order and the new parameters wait for the new id.
            awaitingTransaction_ = false;
            keep(id, parameters);
        }
        switch (transaction.transactionState) {
        case kits::TransactionState::Purchasing:
            report(kPurchasing);
            break;
        case kits::TransactionState::Purchased:
            purchased(transaction);
            break;
        case kits::TransactionState::Failed:
            report(kFailed);
            // Nothing is left to credit, so the transaction leaves the queue and its kept
            // parameters go with it.
            kits::AppStore::shared().finishTransaction(id);
            forget(id);
            break;
        case kits::TransactionState::Restored:
            report(kRestored);
            kits::AppStore::shared().finishTransaction(id);
            forget(id);
            break;
        // Nothing is reported or finished yet. Parameters bound at this sight stay in the file, so
        // a later Purchased update finds them.
        case kits::TransactionState::Deferred:
            break;
        }
    }
}

void PaymentManager::purchased(const kits::StoreTransaction& transaction)
{
    const std::string& id = transaction.transactionIdentifier;
    if (telling_.contains(id))
        return;
    const base::Json all = pending();
    const base::Json* kept = base::find(all, id);
    if (!kept || !kept->is_object()) {
        // Nothing says what this purchase paid for: it waits in the queue.
        base::log(base::LogLevel::Warning, "purchase without its parameters stays queued");
        return;
    }
    const std::string receipt = Base64::encode(kits::AppStore::shared().appStoreReceipt().value_or(""));
    // The receipt is checked once the wallet has credited the purchase, so that "verified" never
    // follows a refusal.
    tellWallet(id, *kept, receipt);
}

void PaymentManager::tellWallet(
    const std::string& transactionId, const base::Json& told, const std::string& receipt)
{
    std::weak_ptr<PaymentManager> weak = weak_from_this();
    // A lost answer credits nothing: the purchase stays queued.
    auto answered
        = [weak, transactionId, told, receipt](const ActionResult<walletactions::PurchaseCredit>& result) {
              if (auto self = weak.lock())
                  self->walletAnswered(transactionId, told, result.data(), receipt);
          };
    const std::string money = base::stringValue(told, "money");
    if (paymentIsPlainCharge(told)) {
        const Money charged = Money::parse(money).value_or(Money());
        // The division comes first and drops the remainder: 5050 units at a rate of 10 give 500,
        // not 505. The result serves only the notice text; the wallet is sent the money string
        // itself.
        const long long units = charged.units() / 100 * CommunityCurrency::getGiftRate();
        const std::string content = wire("充值积分{") + money + wire("}元,获得") + std::to_string(units)
            + CommunityCurrency::getCurrencyInfo();
        const std::optional<std::string> field = web::orderField(
            web::orderText({{"money", money}, {"apple_money", base::stringValue(told, "apple_money")},
                {"order_sn", base::stringValue(told, "order_sn")}, {"msg_title", wire("收入通知")},
                {"msg_content", content}}));
        // Without an order field nothing is sent, and the transaction stays queued with its entry.
        if (!field)
            return;
        // Marked only once the request is certain to be made: the mark is cleared in
        // walletAnswered() alone, so setting it before the return above would block later
        // deliveries of this purchase.
        telling_.insert(transactionId);
        const walletactions::TellPurchase tell{
            ApiUrl::getTransactIOS_handle(), {{"data", *field}, {"receipt_data", receipt}}};
        ActionRequest::send(scope_, tell, answered);
        return;
    }
    const std::optional<std::string> field = web::orderField(web::orderText({{"money", money},
        {"action", base::stringValue(told, "action")}, {"order_sn", base::stringValue(told, "order_sn")}}));
    if (!field)
        return;
    // Started after the field check for the same reason: walletAnswered() is what stops it.
    if (auto spinner = actionView.lock())
        spinner->startAnimating();
    telling_.insert(transactionId);
    const walletactions::TellPurchase tell{ApiUrl::getTransactIOS_handle_pay_order(),
        {{"data", *field}, {"key", receipt}, {"uid", QuilTools::getUidStr()},
            {"s_id", BrintUtil::getSessionIdStr()}, {"app_kind", QuilTools::getApp_kind()}}};
    ActionRequest::send(scope_, tell, answered);
}

void PaymentManager::walletAnswered(const std::string& transactionId, const base::Json& told,
    const walletactions::PurchaseCredit& credit, const std::string& receipt)
{
    // Cleared whatever the verdict, so an uncredited purchase can be told again when the queue
    // next delivers it.
    telling_.erase(transactionId);
    if (auto spinner = actionView.lock())
        spinner->stopAnimating();
    if (!credit.credited) {
        // Not credited: the transaction stays queued and is told again on the next launch.
        report(kEnded);
        // The wallet's own message takes precedence; the general text fills in when it is empty.
        kits::ProgressHUD::showErrorWithStatus(
            credit.message.empty() ? localized(kPaymentChargeFailed) : credit.message);
        return;
    }
    // Finished before it is forgotten: stopping between the two leaves a spare entry, while the
    // other order could leave a queued transaction without parameters, which purchased() would
    // never tell.
    kits::AppStore::shared().finishTransaction(transactionId);
    forget(transactionId);
    verifyPruchase(receipt);
    if (paymentIsPlainCharge(told)) {
        kits::ProgressHUD::showSuccessWithStatus(localized("充值成功"));
        return;
    }
    const std::string type = base::stringValue(told, "type");
    std::weak_ptr<ui::ViewController> screen = myViewController;
    // The type is taken from this purchase's kept parameters and the page is held weakly, so the
    // window still closes if the page has gone by then.
    base::after(kCloseDelay, [screen, type] {
        HNPTradeWindow::hide();
        auto page = screen.lock();
        if (!page)
            return;
        auto* postPage = screenRole<GZPurchaseToolPage>(page.get());
        // A page with the post role reloads after "buy" and updates its rewards after any other
        // type; a page without that role just shows the exchange message.
        if (postPage && type == "buy") {
            postPage->beginPullDownRefresh();
            Praise::hudShowTextOnly(localized("购买成功"), page->view());
        } else if (postPage) {
            postPage->postViewControllerUpdatePrizeUser();
            Praise::hudShowTextOnly(localized("打赏成功"), page->view());
        } else {
            Praise::hudShowTextOnly(localized("购买兑换成功"), page->view());
        }
    });
}

void PaymentManager::verifyPruchase(const std::string& receipt)
{
    std::weak_ptr<PaymentManager> weak = weak_from_this();
    // Holds the manager weakly because the manager stores this function in sandboxRetry_; a strong
    // pointer would form a cycle and keep both alive.
    auto send = [weak, receipt](bool sandbox) {
        net::HttpRequest request = net::HttpRequest::postJson(
            ApiUrl::serviceUrl("appstore_host") + (sandbox ? "/sandbox/verifyReceipt" : "/verifyReceipt"),
            {{"receipt-data", receipt}});
        request.timeout = kVerifyTimeout;
        transfer::send(std::move(request), [weak, receipt, sandbox](const net::HttpResponse& response) {
            // A response that is not ok is passed on as an empty body, so it ends in the same
            // branch as an empty answer.
            if (auto self = weak.lock())
                self->verifyAnswer(response.ok() ? response.body : std::string(), receipt, sandbox);
        });
    };
    send(false);
    sandboxRetry_ = send;
}

void PaymentManager::verifyAnswer(const std::string& body, const std::string& receipt, bool sandbox)
{
    (void)receipt;
    // Only logged, with no state reported: the wallet has already credited the purchase, and a
    // failed check does not undo that.
    if (body.empty()) {
        base::log(base::LogLevel::Info, wire("验证失败"));
        return;
    }
    // The answer is read off the main loop; only its status comes back.
    std::weak_ptr<PaymentManager> weak = weak_from_this();
    // Finished tasks are dropped before the new one is added, so the list does not grow with every
    // check.
    std::erase_if(verifyTasks_, [](const base::BackgroundTask& task) { return !task.isActive(); });
    verifyTasks_.push_back(base::BackgroundQueue::shared().run(
        [body] {
            const std::optional<base::Json> answer = base::parseJson(body);
            // Only a whole number is a verdict: "0abc" or true verifies nothing.
            return answer && answer->is_object() ? base::wholeNumber(base::find(*answer, "status"))
                                                 : std::optional<long long>();
        },
        [weak, sandbox](std::optional<long long> status) {
            auto self = weak.lock();
            if (!self || !status)
                return;
            // The first check goes to the live address, and this status repeats it once against
            // the sandbox. If the sandbox gives the same status, the flag stops a further round
            // and nothing is reported.
            if (*status == kSandboxStatus && !sandbox) {
                if (self->sandboxRetry_)
                    self->sandboxRetry_(true);
                return;
            }
            // Zero is the one status that reports kVerified; any other number ends the check
            // silently.
            if (*status == 0) {
                base::log(base::LogLevel::Info, wire("验证成功"));
                self->report(kVerified);
            }
        }));
}
