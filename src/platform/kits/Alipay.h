#pragma once

#include "base/Json.h"
#include "kits/KitCalls.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kits {

// The Alipay client's hand-off: the Alipay app returns to us with an open-URL call-back whose host
// is "safepay" and whose query carries the payment result.
class Alipay {
public:
    using CompletionBlock = std::function<void(const base::Json& resultDic)>;

    static Alipay& shared();

    // Reads the result from the URL and calls `completionBlock` with it on the next main-loop turn.
    void processOrderWithPaymentResult(const std::string& url, CompletionBlock completionBlock);

    // The result dictionary of a call-back URL: its query (after "?", else after the host) either as
    // percent-encoded JSON (an object, or {"memo": ...} as the app sends it) or as key=value pairs.
    // Always an object; empty when nothing can be read. Never throws.
    static base::Json paymentResultFromURL(std::string_view url);

    std::vector<Call> calls() const { return CallLog::of("Alipay"); }
};

} // namespace kits
