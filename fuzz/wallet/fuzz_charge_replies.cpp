// Any bytes as the replies of charging a short balance: the in-app charge, the charge-and-pay order,
// the App Store charge-and-pay order, the wallet's answer about a purchase and the App Store's receipt
// check. None crashes, none sends more than one request, and a refused wallet answer never finishes
// the purchase.
#include "wallet/payment/HNPNoEnoughGifeVc.h"
#include "wallet/payment/PaymentManager.h"

#include "FuzzHome.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "kits/AppStore.h"
#include "net/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_charge_replies {

namespace {

void atMostOneRequest(size_t before)
{
    if (net::HttpClient::shared().activeCount() > before + 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const base::Json reply = base::Json::parse(text, nullptr, false);
    if (reply.is_discarded())
        return 0;
    kits::AppStore::shared().setConfirmation(kits::AppStore::Confirmation::Scripted);
    ChargeSheetParams params;
    params.type = 3;
    params.order_alipay_from = "2";
    params.yesBtnTitle = "充值并购买";
    auto page = std::make_shared<HNPNoEnoughGifeVc>(std::move(params));
    page->view();

    size_t before = net::HttpClient::shared().activeCount();
    page->payOrderReply(walletactions::ChargeAndPay::result(reply),
        {{"action", "post_pay"}, {"pay_money", "30.00"}}, "8.00", 8, std::string("2.51"));
    atMostOneRequest(before);
    page->inAppChargeReply(walletactions::InAppOrder::result(reply), "2.51", "com.brint.100018");
    page->inAppPayOrderReply(walletactions::InAppOrder::result(reply), "post_pay", "com.brint.100018");

    // A purchase the wallet does not credit stays queued.
    auto manager = PaymentManager::sharePayment();
    kits::AppStore::shared().setProducts({"com.brint.100018"});
    kits::AppStore::shared().addPayment("com.brint.100018");
    const auto queued = kits::AppStore::shared().transactions();
    if (queued.empty())
        std::abort();
    const std::string id = queued.back().transactionIdentifier;
    manager->walletAnswered(
        id, {{"fullScreen", "yes"}, {"money", "8.00"}}, walletactions::PurchaseCredit::of(reply), "receipt");
    const bool credited = base::longLongValue(reply, "ret") >= 1;
    const auto after = kits::AppStore::shared().transactions();
    if (!credited && after.size() != queued.size())
        std::abort();
    kits::AppStore::shared().finishTransaction(id);
    manager->verifyAnswer(text, "receipt", data[0] & 1);
    return 0;
}

} // namespace fuzz_charge_replies
