#include "kits/Alipay.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "kits/UrlParts.h"

namespace kits {

namespace {

// The part of the call-back that carries the result: the query, else the path after the host.
std::string_view resultText(std::string_view url)
{
    if (url.find('?') != std::string_view::npos)
        return url::query(url);
    size_t start = url.find("://");
    if (start == std::string_view::npos)
        return {};
    std::string_view rest = url.substr(start + 3);
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return {};
    rest.remove_prefix(slash + 1);
    return rest.substr(0, rest.find('#'));
}

// The app wraps the answer as {"memo": {"ResultStatus": ..., "memo": ..., "result": ...}, ...};
// callers read the keys the payment client has always handed back.
base::Json unwrapped(const base::Json& object)
{
    auto memo = object.find("memo");
    if (memo == object.end() || !memo->is_object() || !memo->contains("ResultStatus"))
        return object;
    base::Json result = base::Json::object();
    result["resultStatus"] = (*memo)["ResultStatus"];
    result["memo"] = memo->contains("memo") ? (*memo)["memo"] : base::Json("");
    result["result"] = memo->contains("result") ? (*memo)["result"] : base::Json("");
    return result;
}

} // namespace

Alipay& Alipay::shared()
{
    return base::Singleton<Alipay>::instance();
}

base::Json Alipay::paymentResultFromURL(std::string_view url)
{
    try {
        std::string_view text = resultText(url);
        if (text.empty())
            return base::Json::object();
        if (auto decoded = base::percentDecode(text)) {
            size_t first = decoded->find_first_not_of(" \t\r\n");
            if (first != std::string::npos && ((*decoded)[first] == '{' || (*decoded)[first] == '[')) {
                // JSON or nothing: a broken object is not a list of pairs.
                auto json = base::parseJson(*decoded);
                return json && json->is_object() ? unwrapped(*json) : base::Json::object();
            }
        }
        return url::queryParameters(text);
    } catch (...) {
        // Nothing from the other app may take us down.
        return base::Json::object();
    }
}

void Alipay::payOrder(
    const std::string& orderString, const std::string& scheme, CompletionBlock completionBlock)
{
    CallLog::record({"Alipay", "payOrder", base::Json::array({orderString, scheme})},
        "payOrder of " + std::to_string(orderString.size()) + " characters, back through \"" + scheme + "\"");
    base::Json result = scripted_.value_or(
        base::Json{{"resultStatus", "9000"}, {"memo", ""}, {"result", orderString + "&success=\"true\""}});
    scripted_.reset();
    if (!completionBlock)
        return;
    base::after(kAnswerDelay, [completionBlock = std::move(completionBlock), result = std::move(result)] {
        completionBlock(result);
    });
}

void Alipay::processOrderWithPaymentResult(const std::string& url, CompletionBlock completionBlock)
{
    base::Json result = paymentResultFromURL(url);
    std::string status
        = result.contains("resultStatus") ? base::toJsonString(result["resultStatus"]) : "none";
    // The address carries the signed order: only the status goes to the console.
    CallLog::record({"Alipay", "processOrderWithPaymentResult", base::Json::array({url})},
        "processOrderWithPaymentResult host \"" + url::host(url) + "\" status " + status);
    if (!completionBlock)
        return;
    base::post([completionBlock = std::move(completionBlock), result = std::move(result)] {
        completionBlock(result);
    });
}

} // namespace kits
