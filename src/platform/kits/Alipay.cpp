/*
 * Carries an order to payment and brings the result back as a JSON object of "resultStatus",
 * "memo" and "result". payOrder picks the route: a scripted answer or the built-in success after a
 * delay, a direct post to the configured service, or the payment page first. The page's buttons
 * lead to confirmPayment, which posts the kept order, or cancelPayment, which answers 6001. Page,
 * order and waiting completion are shared state of the single instance, so at most one payment can
 * wait on a page. Results arriving by URL take a separate path: paymentResultFromURL parses the
 * text and processOrderWithPaymentResult posts it to the caller.
 */
#include "kits/Alipay.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "kits/UrlParts.h"
#include "net/HttpClient.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"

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
    // An outer "memo" counts as the wrapper only when it is an object holding "ResultStatus". A
    // flat answer has a plain text there and passes through unchanged.
    auto memo = object.find("memo");
    if (memo == object.end() || !memo->is_object() || !memo->contains("ResultStatus"))
        return object;
    base::Json result = base::Json::object();
    // The key changes case on the way out, from "ResultStatus" to "resultStatus". Missing inner
    // texts become "", so the unwrapped object has all three keys.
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
            // Leading white space is skipped so that an indented object is still taken for JSON.
            // Text starting with "[" also ends here and yields the empty object, since only an
            // object is accepted.
            size_t first = decoded->find_first_not_of(" \t\r\n");
            if (first != std::string::npos && ((*decoded)[first] == '{' || (*decoded)[first] == '[')) {
                // JSON or nothing: a broken object is not a list of pairs.
                auto json = base::parseJson(*decoded);
                return json && json->is_object() ? unwrapped(*json) : base::Json::object();
            }
        }
        // The pairs are split from the still-encoded text: decoding first would turn a "%26"
        // inside a value into a separator.
        return url::queryParameters(text);
    } catch (...) {
        // Nothing from the other app may take us down.
        return base::Json::object();
    }
}

void Alipay::payOrder(
    const std::string& orderString, const std::string& scheme, CompletionBlock completionBlock)
{
    // The recorded arguments hold the whole order, while the message beside them gives only its
    // length.
    CallLog::record({"Alipay", "payOrder", base::Json::array({orderString, scheme})},
        "payOrder of " + std::to_string(orderString.size()) + " characters, back through \"" + scheme + "\"");
    const std::string host
        = base::stringOr(base::Bundle::main().infoValue("VelmoraServices"), "alipay_host", "");
    // A scripted result wins even when a host is configured, so a scripted payment makes no
    // request and shows no page.
    if (!scripted_ && !host.empty()) {
        if (ui::Application::shared().canOpenURL("alipay:"))
            send(orderString, std::move(completionBlock));
        else
            showPage(orderString, std::move(completionBlock));
        return;
    }
    // Without a script the order is echoed with a success pair appended: a="1" comes back as
    // a="1"&success="true" under status 9000.
    base::Json result = scripted_.value_or(
        base::Json{{"resultStatus", "9000"}, {"memo", ""}, {"result", orderString + "&success=\"true\""}});
    // Each script answers one payment, and it is used up even when the caller passed no
    // completion.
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
    // Posted rather than called here, so the caller's URL handling returns before its completion
    // runs.
    base::post([completionBlock = std::move(completionBlock), result = std::move(result)] {
        completionBlock(result);
    });
}

namespace {

// A pair's value of the order string, for the page to show; empty when absent.
std::string orderValue(const std::string& order, const std::string& key)
{
    const std::string head = key + "=\"";
    // A hit counts only at the start or right after "&", so that a longer key ending in the same
    // letters does not match. For "subject" in x_subject="A"&subject="B" the first hit, at 2,
    // follows "_"; the second search finds the "&" at 13, and the step past it gives 14 and the
    // value B.
    size_t at = order.find(head);
    if (at != 0 && at != std::string::npos && order[at - 1] != '&')
        at = order.find("&" + head);
    if (at == std::string::npos)
        return {};
    if (order[at] == '&')
        ++at;
    const size_t start = at + head.size();
    const size_t end = order.find('"', start);
    return end == std::string::npos ? std::string() : order.substr(start, end - start);
}

base::Json failed(const std::string& memo)
{
    return {{"resultStatus", "6002"}, {"memo", memo}, {"result", ""}};
}

} // namespace

// Reached straight from payOrder or, after the page, from confirmPayment. The completion runs from
// the HTTP client's response handler, once the service has answered or the request has failed.
void Alipay::send(const std::string& orderString, CompletionBlock completionBlock)
{
    const std::string host
        = base::stringOr(base::Bundle::main().infoValue("VelmoraServices"), "alipay_host", "");
    net::HttpRequest request
        = net::HttpRequest::postForm("http://" + host + "/pay", {{"order", orderString}});
    request.parseJson = true;
    net::HttpClient::shared().send(std::move(request),
        [completionBlock = std::move(completionBlock)](const net::HttpResponse& response) {
            if (!completionBlock)
                return;
            // Whatever the service says, the client hands back the three texts (the memo in Alipay's
            // own wording).
            base::Json result = failed(wire("网络连接出错"));
            // The failure prepared above stands unless the response succeeded with a JSON object
            // as its body. A key the service left out becomes "", so {"resultStatus": "9000"}
            // still gives all three texts.
            if (response.ok() && response.json && response.json->is_object()) {
                result = base::Json::object();
                for (const char* key : {"resultStatus", "memo", "result"})
                    result[key] = base::stringOr(*response.json, key, "");
            }
            completionBlock(result);
        });
}

void Alipay::showPage(const std::string& orderString, CompletionBlock completionBlock)
{
    // A payment still waiting is cancelled before its completion is overwritten, so its caller
    // hears 6001 instead of nothing. This has to come before the assignments below, because
    // cancelPayment clears the page and the completion.
    if (pageDone_)
        cancelPayment();
    pageOrder_ = orderString;
    pageDone_ = std::move(completionBlock);
    page_ = std::make_shared<ui::Window>();
    // Above the normal window level, so the page covers the app's ordinary windows.
    page_->setWindowLevel(ui::Window::kLevelNormal + 50);
    page_->setBackgroundColor(ui::Color::rgb(245, 245, 245));
    const ui::Rect screen = page_->bounds();
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width(), 64});
    bar->setBackgroundColor(ui::Color::rgb(0, 160, 233));
    page_->addSubview(bar);
    auto title = std::make_shared<ui::Label>(ui::Rect{0, 24, screen.width(), 36});
    title->setText(base::localizedString("支付宝"));
    title->setTextColor(ui::Color::white(1));
    title->setFont(gfx::Font::boldSystemFont(18));
    title->setTextAlignment(gfx::TextAlignment::Center);
    bar->addSubview(title);
    auto subject = std::make_shared<ui::Label>(ui::Rect{20, 100, screen.width() - 40, 24});
    subject->setText(orderValue(orderString, "subject"));
    subject->accessibilityIdentifier = "alipay-order-subject";
    subject->setTextAlignment(gfx::TextAlignment::Center);
    subject->setTextColor(ui::Color::rgb(80, 80, 80));
    page_->addSubview(subject);
    auto amount = std::make_shared<ui::Label>(ui::Rect{20, 134, screen.width() - 40, 44});
    amount->setText("¥ " + orderValue(orderString, "total_fee"));
    amount->setFont(gfx::Font::boldSystemFont(32));
    amount->setTextAlignment(gfx::TextAlignment::Center);
    page_->addSubview(amount);
    auto pay = ui::Button::make();
    pay->setFrame({20, 220, screen.width() - 40, 46});
    pay->setTitle(base::localizedString("确认付款"));
    pay->accessibilityIdentifier = "alipay-pay";
    pay->setTitleColor(ui::Color::white(1));
    pay->setBackgroundColor(ui::Color::rgb(0, 160, 233));
    pay->setCornerRadius(5);
    // The handlers go through the shared instance and capture nothing, so the button holds no
    // reference back to its page.
    pay->addTarget(ui::TouchUpInside, [](ui::Control&) { Alipay::shared().confirmPayment(); });
    page_->addSubview(pay);
    auto cancel = ui::Button::make();
    cancel->setFrame({20, 280, screen.width() - 40, 40});
    cancel->setTitle(base::localizedString("取消"));
    cancel->setTitleColor(ui::Color::rgb(0, 160, 233));
    cancel->addTarget(ui::TouchUpInside, [](ui::Control&) { Alipay::shared().cancelPayment(); });
    page_->addSubview(cancel);
    page_->setVisible(true);
}

void Alipay::confirmPayment()
{
    // No page means nothing to confirm, so a repeated tap cannot send the order twice.
    if (!page_)
        return;
    page_->setVisible(false);
    page_.reset();
    send(pageOrder_, std::move(pageDone_));
    // A moved-from std::function has an unspecified state; clearing it keeps showPage from seeing
    // a payment that is no longer waiting.
    pageDone_ = nullptr;
}

void Alipay::cancelPayment()
{
    if (page_)
        page_->setVisible(false);
    page_.reset();
    // The completion is taken out before the answer is posted, so a second cancel finds none and
    // the caller is answered once.
    CompletionBlock done = std::move(pageDone_);
    pageDone_ = nullptr;
    if (done)
        base::post([done = std::move(done)] {
            done({{"resultStatus", "6001"}, {"memo", wire("用户中途取消")}, {"result", ""}});
        });
}

} // namespace kits
