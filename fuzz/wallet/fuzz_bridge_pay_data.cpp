// Any bridge address as the web page's purchase: the charge-and-pay page reads a JSON object after the
// head and one separator, or nothing; its order record then holds its 23 keys, or is not made.
#include "wallet/payment/HNPNoEnoughGifeVc.h"

#include "FuzzHome.h"

#include "web/KRHtmlToApp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_bridge_pay_data {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    if (size == 0)
        return 0;
    const std::string heads[] = {"vaz://wy.pointsPay", "vaz://wy.exchange", ""};
    const std::string origins[] = {"5", "4", "6"};
    const size_t pick = data[0] % 3;
    const std::string address = heads[pick] + std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    KRHtmlToApp::sharedKRHtmlToApp().setUrlStr(address);
    const std::optional<base::Json> web = HNPNoEnoughGifeVc::webData();
    if (web && !web->is_object())
        std::abort();
    ChargeSheetParams params;
    params.order_alipay_from = origins[pick];
    params.yesBtnTitle = "充值并购买";
    auto page = std::make_shared<HNPNoEnoughGifeVc>(std::move(params));
    const auto record = page->chargeAndPayRecord("8.00");
    if (record.has_value() != web.has_value() || (record && record->size() != 23))
        std::abort();
    return 0;
}

} // namespace fuzz_bridge_pay_data
