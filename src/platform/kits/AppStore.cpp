/*
 * Keeps a payment queue in memory and mirrors it to a JSON file, so that a payment outlives the
 * process. addPayment queues and saves a transaction, then on a later turn delivers it and may
 * show the sheet; the sheet's button leads to buy or cancel, and both end in updateTransaction,
 * which saves and delivers the new state. An entry stays queued, even when purchased or failed,
 * until finishTransaction takes it out. The file is read lazily, so methods that look into the
 * queue call load first, directly or through find.
 */
#include "kits/AppStore.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "net/HttpClient.h"
#include "ui/AlertView.h"

#include <algorithm>
#include <chrono>

namespace kits {

namespace {

constexpr double kBuyTimeout = 15;

// The queue file holds these names and stateNamed reads them back, so renaming one makes load drop
// the entries saved under the old name.
const char* stateName(TransactionState state)
{
    switch (state) {
    case TransactionState::Purchasing:
        return "purchasing";
    case TransactionState::Purchased:
        return "purchased";
    case TransactionState::Failed:
        return "failed";
    case TransactionState::Restored:
        return "restored";
    case TransactionState::Deferred:
        return "deferred";
    }
    return "purchasing";
}

// Compares against stateName itself, so the two directions agree. A state added to the enum must
// join this list too, or its saved entries will not load.
std::optional<TransactionState> stateNamed(const std::string& name)
{
    for (TransactionState state : {TransactionState::Purchasing, TransactionState::Purchased,
             TransactionState::Failed, TransactionState::Restored, TransactionState::Deferred}) {
        if (name == stateName(state))
            return state;
    }
    return std::nullopt;
}

std::string storeFolder()
{
    const std::string folder = base::homeFolder() + "/Library/StoreKit";
    base::createFolder(folder);
    return folder;
}

// The path brings its own leading slash, as in "/buy". Without a configured host the result is
// empty, which buy turns into a failed transaction without sending a request.
std::string storeUrl(const std::string& path)
{
    const std::string host
        = base::stringOr(base::Bundle::main().infoValue("VelmoraServices"), "appstore_host", "");
    return host.empty() ? std::string() : "http://" + host + path;
}

// The sheet's answer goes back to the store by the transaction it asked about.
class ConfirmSheet : public ui::AlertViewDelegate {
public:
    explicit ConfirmSheet(std::string transaction)
        : transaction_(std::move(transaction))
    {
    }
    void clickedButtonAtIndex(ui::AlertView&, long buttonIndex) override
    {
        // Index 1 is the one other button showSheet passes; every other index cancels.
        if (buttonIndex == 1)
            AppStore::shared().buy(transaction_);
        else
            AppStore::shared().cancel(transaction_);
    }

private:
    std::string transaction_;
};

} // namespace

AppStore& AppStore::shared()
{
    return base::Singleton<AppStore>::instance();
}

std::string AppStore::receiptPath()
{
    return storeFolder() + "/receipt";
}

std::string AppStore::queuePath()
{
    return storeFolder() + "/queue.json";
}

void AppStore::load()
{
    if (loaded_)
        return;
    // Set before reading, so an absent or unparsable file counts as an empty queue and is not
    // tried again until relaunch.
    loaded_ = true;
    queue_.clear();
    const std::optional<std::string> text = base::readFile(queuePath());
    const std::optional<base::Json> saved = text ? base::parseJson(*text) : std::nullopt;
    if (!saved || !saved->is_array())
        return;
    for (const base::Json& entry : *saved) {
        StoreTransaction transaction;
        transaction.transactionIdentifier = base::stringOr(entry, "id", "");
        transaction.productIdentifier = base::stringOr(entry, "product", "");
        const std::optional<TransactionState> state = stateNamed(base::stringOr(entry, "state", ""));
        // An entry without an id or with an unknown state is skipped, and the next save writes the
        // file without it. A missing product passes as an empty string.
        if (transaction.transactionIdentifier.empty() || !state)
            continue;
        transaction.transactionState = *state;
        queue_.push_back(std::move(transaction));
    }
}

void AppStore::save() const
{
    base::Json saved = base::Json::array();
    for (const StoreTransaction& transaction : queue_)
        saved.push_back({{"id", transaction.transactionIdentifier},
            {"product", transaction.productIdentifier}, {"state", stateName(transaction.transactionState)}});
    base::writeFileAtomically(queuePath(), saved.dump());
}

void AppStore::relaunch()
{
    // queue_ keeps its old entries until the next load clears it. Observers have to register
    // again.
    loaded_ = false;
    observers_.clear();
}

void AppStore::requestProducts(std::vector<std::string> identifiers, ProductsReply reply)
{
    CallLog::record({"AppStore", "requestProducts", base::Json(identifiers)},
        "products request for " + std::to_string(identifiers.size()) + " identifiers");
    std::vector<std::string> sold = products_.value_or(std::vector<std::string>());
    if (!products_) {
        const base::Json configured = base::Bundle::main().infoValue("VelmoraAppStore");
        if (const base::Json* list = base::find(configured, "products"); list && list->is_array()) {
            for (const base::Json& product : *list) {
                if (product.is_string())
                    sold.push_back(product.get<std::string>());
            }
        }
    }
    // The answer follows the order of the request, not of the store: asking for b, x, a where a
    // and b are sold gives b, a.
    std::vector<std::string> found;
    for (const std::string& identifier : identifiers) {
        if (std::find(sold.begin(), sold.end(), identifier) != sold.end())
            found.push_back(identifier);
    }
    // One request uses up the flag. A failing request still replies, with an empty list and
    // `failed` true.
    const bool failed = failNext_;
    failNext_ = false;
    if (failed)
        found.clear();
    base::post([reply = std::move(reply), found = std::move(found), failed] {
        if (reply)
            reply(found, failed);
    });
}

void AppStore::addTransactionObserver(const std::shared_ptr<StoreObserver>& observer)
{
    load();
    for (const auto& known : observers_) {
        if (known.lock() == observer)
            return;
    }
    observers_.push_back(observer);
    if (queue_.empty())
        return;
    // The queue is copied now, so the observer hears the transactions as they stood when it
    // registered, or nothing if it is gone by then.
    std::weak_ptr<StoreObserver> weak = observer;
    std::vector<StoreTransaction> pending = queue_;
    base::post([weak, pending = std::move(pending)] {
        if (auto listener = weak.lock())
            listener->paymentQueueUpdatedTransactions(pending);
    });
}

void AppStore::removeTransactionObserver(const StoreObserver* observer)
{
    std::erase_if(observers_, [observer](const std::weak_ptr<StoreObserver>& known) {
        auto alive = known.lock();
        return !alive || alive.get() == observer;
    });
}

void AppStore::deliver(std::vector<StoreTransaction> transactions)
{
    // Strong references are gathered first, because a listener may add or remove observers from
    // its callback, which would upset a loop over observers_. One removed by an earlier listener
    // still hears this round.
    std::vector<std::shared_ptr<StoreObserver>> listeners;
    for (const auto& observer : observers_) {
        if (auto alive = observer.lock())
            listeners.push_back(alive);
    }
    for (const auto& listener : listeners)
        listener->paymentQueueUpdatedTransactions(transactions);
}

// The result points into queue_, so it holds only until the queue next changes.
StoreTransaction* AppStore::find(const std::string& transactionIdentifier)
{
    load();
    for (StoreTransaction& transaction : queue_) {
        if (transaction.transactionIdentifier == transactionIdentifier)
            return &transaction;
    }
    return nullptr;
}

void AppStore::addPayment(const std::string& productIdentifier)
{
    load();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    StoreTransaction transaction;
    // Milliseconds since 1970 and a counter, such as "1700000000000-1". The counter parts two
    // payments made in the same millisecond; the time parts new ids from those an earlier process
    // saved, as nextId_ starts at 0 again.
    transaction.transactionIdentifier
        = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "-"
        + std::to_string(++nextId_);
    transaction.productIdentifier = productIdentifier;
    queue_.push_back(transaction);
    save();
    CallLog::record({"AppStore", "addPayment", base::Json::array({productIdentifier})},
        "payment of \"" + productIdentifier + "\"");
    base::post([transaction] {
        AppStore& store = AppStore::shared();
        // The transaction may have been finished before this turn came; then neither a delivery
        // nor a sheet follows.
        if (!store.find(transaction.transactionIdentifier))
            return;
        store.deliver({transaction});
        if (store.confirmation_ == Confirmation::Sheet)
            store.showSheet(transaction);
    });
}

void AppStore::showSheet(const StoreTransaction& transaction)
{
    auto delegate = std::make_shared<ConfirmSheet>(transaction.transactionIdentifier);
    auto alert = ui::AlertView::make(base::localizedString("确认购买"),
        base::replaceAll(base::localizedString("购买 %@ 一件"), "%@", transaction.productIdentifier),
        delegate, base::localizedString("取消"), {base::localizedString("立即购买")});
    sheetDelegate_ = delegate;
    alert->show();
}

void AppStore::buy(const std::string& transactionIdentifier)
{
    StoreTransaction* transaction = find(transactionIdentifier);
    if (!transaction)
        return;
    const std::string url = storeUrl("/buy");
    if (url.empty()) {
        updateTransaction(transactionIdentifier, TransactionState::Failed);
        return;
    }
    // The device's receipt grows by each purchase: the service hands back one that holds them all.
    net::HttpRequest request = net::HttpRequest::postForm(url,
        {{"product_id", transaction->productIdentifier}, {"transaction_id", transactionIdentifier},
            {"receipt", appStoreReceipt().value_or("")}});
    request.parseJson = true;
    request.timeout = kBuyTimeout;
    // The callback carries the id, not the pointer: the queue may change while the request is out,
    // and updateTransaction looks the id up again.
    net::HttpClient::shared().send(
        std::move(request), [transactionIdentifier](const net::HttpResponse& response) {
            AppStore& store = AppStore::shared();
            const std::string receipt = response.json ? base::stringOr(*response.json, "receipt", "") : "";
            // A good status is not enough: without a receipt in the JSON the transaction fails and
            // the stored receipt stays as it was.
            if (!response.ok() || receipt.empty()) {
                store.updateTransaction(transactionIdentifier, TransactionState::Failed);
                return;
            }
            // Written before the state changes, since updateTransaction tells the observers at
            // once and they may read appStoreReceipt from their callback.
            base::writeFileAtomically(receiptPath(), receipt);
            store.updateTransaction(transactionIdentifier, TransactionState::Purchased);
        });
}

void AppStore::cancel(const std::string& transactionIdentifier)
{
    updateTransaction(transactionIdentifier, TransactionState::Failed);
}

void AppStore::updateTransaction(const std::string& transactionIdentifier, TransactionState state)
{
    StoreTransaction* transaction = find(transactionIdentifier);
    if (!transaction)
        return;
    transaction->transactionState = state;
    // Observers get a copy and are told last: one may call finishTransaction from its callback,
    // which erases this entry and saves the queue again.
    const StoreTransaction copy = *transaction;
    save();
    CallLog::record(
        {"AppStore", "updateTransaction", base::Json::array({transactionIdentifier, stateName(state)})},
        "transaction " + transactionIdentifier + " " + stateName(state));
    deliver({copy});
}

void AppStore::finishTransaction(const std::string& transactionIdentifier)
{
    load();
    const size_t before = queue_.size();
    std::erase_if(queue_, [&](const StoreTransaction& transaction) {
        return transaction.transactionIdentifier == transactionIdentifier;
    });
    // An unknown or already finished id changes nothing, so nothing is written or recorded.
    if (queue_.size() == before)
        return;
    save();
    CallLog::record({"AppStore", "finishTransaction", base::Json::array({transactionIdentifier})},
        "finished " + transactionIdentifier);
}

std::vector<StoreTransaction> AppStore::transactions() const
{
    const_cast<AppStore*>(this)->load();
    return queue_;
}

std::optional<std::string> AppStore::appStoreReceipt() const
{
    return base::readFile(receiptPath());
}

} // namespace kits
