#pragma once

#include "base/Json.h"
#include "kits/KitCalls.h"
#include "ui/Window.h"

#include <memory>

#include <functional>
#include <optional>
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

    // How long the stand-in client takes to answer a payment.
    static constexpr double kAnswerDelay = 0.5;

    // Pays a signed order, which returns to us through `scheme`. The order is kept in the call log. A
    // scripted result comes back on the main loop kAnswerDelay later. Otherwise the order goes to the
    // Alipay service ("alipay_host" "/pay"): at once when the Alipay app is installed (the "alipay:"
    // scheme opens), else after the member confirms on the client's own payment page; cancelling
    // there answers 6001. Without a configured service the answer is a success.
    void payOrder(const std::string& orderString, const std::string& scheme, CompletionBlock completionBlock);
    // The client's own payment page while it shows.
    std::shared_ptr<ui::Window> paymentPage() const { return page_; }
    // The page's answers.
    void confirmPayment();
    void cancelPayment();
    // Tests and the tour: the answer of the next payment ("resultStatus", "result", "memo").
    void scriptResult(base::Json result) { scripted_ = std::move(result); }

    // Reads the result from the URL and calls `completionBlock` with it on the next main-loop turn.
    void processOrderWithPaymentResult(const std::string& url, CompletionBlock completionBlock);

    // The result dictionary of a call-back URL: its query (after "?", else after the host) either as
    // percent-encoded JSON (an object, or {"memo": ...} as the app sends it) or as key=value pairs.
    // Always an object; empty when nothing can be read. Never throws.
    static base::Json paymentResultFromURL(std::string_view url);

    std::vector<Call> calls() const { return CallLog::of("Alipay"); }

private:
    void send(const std::string& orderString, CompletionBlock completionBlock);
    void showPage(const std::string& orderString, CompletionBlock completionBlock);

    std::optional<base::Json> scripted_;
    std::shared_ptr<ui::Window> page_;
    std::string pageOrder_;
    CompletionBlock pageDone_;
};

} // namespace kits
