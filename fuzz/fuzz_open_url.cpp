#include "base/Log.h"
#include "kits/Alipay.h"
#include "kits/Sharing.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The open-URL call-backs other apps hand us: the Alipay result and the sharing services' schemes.
namespace fuzz_open_url {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        base::setMinimumLogLevel(base::LogLevel::Error);
        auto& sharing = kits::Sharing::shared();
        sharing.connectSinaWeibo("318845226", "secret", "https://www.velmora.example");
        sharing.connectWeChatSession("wx5e3b9d27a1c4f860");
        sharing.connectQQ("1106218473", "key");
        return true;
    }();
    (void)ready;
    std::string url(reinterpret_cast<const char*>(data), size);
    base::Json result = kits::Alipay::paymentResultFromURL(url);
    if (!result.is_object())
        __builtin_trap();
    // The same bytes as the Alipay app's call-back to us.
    const std::string callback = "10001://safepay/?" + url;
    if (!kits::Alipay::paymentResultFromURL(callback).is_object())
        __builtin_trap();
    kits::Sharing::shared().handleOpenURL(url, url);
    return 0;
}

} // namespace fuzz_open_url
