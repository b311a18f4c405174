// Any bytes as the wallet's replies: the member's account, the created order (kept and read back as
// the payment it leads to) and the payment's answer, applied through the purchase tool to a page.
#include "wallet/public/GZPurchaseTool.h"
#include "wallet/public/GZPurchaseToolPage.h"
#include "wallet/public/QMAccountInfo.h"

#include "FuzzQuiet.h"

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

volatile size_t sink;

class Page : public ui::ViewController, public GZPurchaseToolPage {
public:
    void beginPullDownRefresh() override { ++calls; }
    void postViewControllerUpdatePrizeUser() override { ++calls; }
    size_t calls = 0;
};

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
    // A money post answers every create reply with a toast at most: no confirmation to dismiss.
    tool->PostChannelType = GZPurchaseTool::kBuyMoneyPost;
    tool->action = "post_pay";
    tool->createOrderReply(reply);
    if (auto payment = tool->paymentRecord())
        n += payment->json().dump().size();
    // A bought post: its success needs no timer.
    tool->PostChannelType = GZPurchaseTool::kBuyGiftPost;
    tool->paymentReply(reply);
    n += page->calls;
    // The toasts do not pile up over millions of inputs.
    const auto children = page->view()->subviews();
    for (const auto& child : children)
        child->removeFromSuperview();
    sink = n;
    return 0;
}
