#pragma once

#include "base/Json.h"
#include "kits/KitCalls.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kits {

enum class TransactionState { Purchasing, Purchased, Failed, Restored, Deferred };

struct StoreTransaction {
    std::string transactionIdentifier;
    std::string productIdentifier;
    TransactionState transactionState = TransactionState::Purchasing;
};

// Hears the payment queue's transactions.
class StoreObserver {
public:
    virtual ~StoreObserver() = default;
    virtual void paymentQueueUpdatedTransactions(const std::vector<StoreTransaction>& transactions) = 0;
};

// The App Store of the device: its products, the payment queue with its observers, and the app
// receipt. Its products are the configured ones ("VelmoraAppStore" "products"). A payment is
// confirmed on the kit's own sheet (or scripted by tests); a bought one asks the App Store service
// ("appstore_host" "/buy") for its transaction and a sandbox receipt, kept as the app receipt in
// the home folder. Unfinished transactions are kept there too and delivered again to an observer
// that registers, as on the next launch. Everything is answered on the main loop.
class AppStore {
public:
    static AppStore& shared();

    // How a payment is confirmed: the kit's sheet (buy or cancel), or not at all until a test
    // moves the transaction on.
    enum class Confirmation { Sheet, Scripted };
    void setConfirmation(Confirmation confirmation) { confirmation_ = confirmation; }

    bool canMakePayments() const { return canMakePayments_; }
    void setCanMakePayments(bool can) { canMakePayments_ = can; }

    // Answers with the products of `identifiers` that the store sells; `failed` when the request
    // failed.
    using ProductsReply = std::function<void(std::vector<std::string> products, bool failed)>;
    void requestProducts(std::vector<std::string> identifiers, ProductsReply reply);
    // Tests: the products sold in place of the configured ones, and a failing next request.
    void setProducts(std::vector<std::string> products) { products_ = std::move(products); }
    void failNextProductsRequest() { failNext_ = true; }

    // Registers an observer; the unfinished transactions are delivered to it on the next turn.
    void addTransactionObserver(const std::shared_ptr<StoreObserver>& observer);
    void removeTransactionObserver(const StoreObserver* observer);
    // Queues a payment of one product: purchasing now, then the confirmation decides.
    void addPayment(const std::string& productIdentifier);
    // Takes a transaction out of the queue for good.
    void finishTransaction(const std::string& transactionIdentifier);
    // The unfinished transactions, oldest first.
    std::vector<StoreTransaction> transactions() const;

    // The confirmation's answers: buying asks the service for the receipt, then purchased (failed
    // when the service does not answer); cancelling fails the transaction.
    void buy(const std::string& transactionIdentifier);
    void cancel(const std::string& transactionIdentifier);
    // Tests: moves a transaction to `state` and tells the observers.
    void updateTransaction(const std::string& transactionIdentifier, TransactionState state);

    // The app receipt (bytes), none before the first purchase.
    std::optional<std::string> appStoreReceipt() const;
    static std::string receiptPath();
    static std::string queuePath();

    // Forgets the loaded queue (a new launch reads it from the home folder again).
    void relaunch();

    std::vector<Call> calls() const { return CallLog::of("AppStore"); }

private:
    void load();
    void save() const;
    void deliver(std::vector<StoreTransaction> transactions);
    void showSheet(const StoreTransaction& transaction);
    StoreTransaction* find(const std::string& transactionIdentifier);

    Confirmation confirmation_ = Confirmation::Sheet;
    bool canMakePayments_ = true;
    bool failNext_ = false;
    bool loaded_ = false;
    std::optional<std::vector<std::string>> products_;
    std::vector<StoreTransaction> queue_;
    std::vector<std::weak_ptr<StoreObserver>> observers_;
    unsigned long long nextId_ = 0;
    // The delegate of the confirm sheet on screen (the alert holds it weakly).
    std::shared_ptr<void> sheetDelegate_;
};

} // namespace kits
