// Any bytes as the wallet's replies, applied through the purchase tool to a page: the member's
// account, the created order, the payment order, the payment's answer, the Alipay client's result and
// the password check. No reply sends more than one request, and none pays.
#include "wallet/payment/WalletActions.h"
#include "wallet/public/AlipayOrderString.h"
#include "wallet/public/GZPurchaseTool.h"
#include "wallet/public/GZPurchaseToolPage.h"
#include "wallet/public/HNPTradeWindow.h"
#include "wallet/public/QMAccountInfo.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "net/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_wallet_replies {

namespace {

volatile size_t sink;

class Page : public ui::ViewController, public GZPurchaseToolPage {
public:
    void beginPullDownRefresh() override { ++calls; }
    void postViewControllerUpdatePrizeUser() override { ++calls; }
    size_t calls = 0;
};

// A reply handler may start one request at most.
void atMostOneRequest(size_t before)
{
    if (net::HttpClient::shared().activeCount() > before + 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    static const auto page = std::make_shared<Page>();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const base::Json reply = base::Json::parse(text, nullptr, false);
    if (reply.is_discarded())
        return 0;

    const QMAccountInfo account = QMAccountInfo::modelWithDic(reply);
    size_t n = account.currency_id.size() + account.currency_name.size() + account.currency_type.size()
        + account.pv.size() + static_cast<size_t>(account.sum.units() & 0xff) + account.ret_signIn;

    auto tool = GZPurchaseTool::defaultManager();
    tool->setVc(page);
    const size_t before = net::HttpClient::shared().activeCount();
    // A money post: a trade sheet, a toast or a later pay order, never a payment.
    tool->PostChannelType = GZPurchaseTool::kBuyMoneyPost;
    tool->action = "post_pay";
    tool->createOrderReply(walletactions::TradeReply::of(reply));
    atMostOneRequest(before);
    tool->payOrderReply(walletactions::TradeReply::of(reply));
    atMostOneRequest(before);
    // A bought post: its success needs no timer.
    tool->PostChannelType = GZPurchaseTool::kBuyGiftPost;
    tool->paymentReply(walletactions::PaymentAnswer::of(reply));
    // The answer Alipay hands back, read the way the payment reads it.
    switch (AlipayOrderString::outcome(reply)) {
    case AlipayOrderString::Outcome::Success:
        tool->alipayResult(web::AlipayOutcome::Success);
        break;
    case AlipayOrderString::Outcome::Cancelled:
        tool->alipayResult(web::AlipayOutcome::Cancelled);
        break;
    case AlipayOrderString::Outcome::Failed:
        tool->alipayResult(web::AlipayOutcome::Failed);
        break;
    }
    atMostOneRequest(before);
    n += page->calls;

    const auto check = ActionRequest::read<walletactions::VerifyPassword>(reply);
    const auto paid = ActionRequest::read<walletactions::PayOrder>(reply);
    n += check.message().size() + paid.message().size() + static_cast<size_t>(check.outcome());

    // The toasts and sheets do not pile up over millions of inputs.
    const auto children = page->view()->subviews();
    for (const auto& child : children)
        child->removeFromSuperview();
    HNPTradeWindow::shareWindow()->setNoDellocVcForTesting(nullptr);
    if (page->presentedViewController())
        page->dismissViewController(false);
    sink = n;
    return 0;
}

} // namespace fuzz_wallet_replies
