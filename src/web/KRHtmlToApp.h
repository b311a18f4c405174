#pragma once

#include "core/util/Amount.h"

#include "base/Json.h"

#include <functional>
#include <memory>
#include <string>

namespace kits {
class ProgressHUD;
}
namespace ui {
class View;
class ViewController;
class WebView;
} // namespace ui
namespace web {
class BridgeHandler;
class PaymentHandler;
struct BridgeCall;
} // namespace web

// The link router. Every web view asks it before a navigation whether the address is one the client
// handles itself (true: handled, do not load): a service link of the community site opens a native
// screen, a "newtab:" link a second browser, a community-site short link loads signed with the
// member's data. The openers (one per destination) serve the router and other screens alike.
class KRHtmlToApp {
public:
    using Screen = std::shared_ptr<ui::ViewController>;
    using WebViewRef = std::shared_ptr<ui::WebView>;

    static KRHtmlToApp& sharedKRHtmlToApp();

    // State the bridge keeps between a call and its answer; `vc` is also the screen that asked last.
    const std::string& urlStr() const { return urlStr_; }
    void setUrlStr(std::string url) { urlStr_ = std::move(url); }
    Screen vc() const { return vc_.lock(); }
    void setVc(const Screen& vc) { vc_ = vc; }
    WebViewRef webView() const { return webView_.lock(); }
    void setWebView(const WebViewRef& webView) { webView_ = webView; }
    // "&…" set by a scan; appended once to the next signed address.
    const std::string& scanSuffix() const { return scanSuffix_; }
    void setScanSuffix(std::string suffix) { scanSuffix_ = std::move(suffix); }

    // ---- Rules ----
    static bool isSupPVRuleWithUrlStr(const std::string& url, const Screen& vc, const WebViewRef& webView);
    static bool isGotoAppWithUrlStr(const std::string& url, const Screen& vc);
    static bool isNewWebOpenWithUrlStr(const std::string& url, const Screen& vc);
    static bool isSupPVWithUrlStr(const std::string& url, const WebViewRef& webView);
    // The JavaScript bridge: a "vaz://wy." call from the page in `webView`, owned by `vc`. True when
    // the call was handled and the address must not load.
    static bool isJsWithUrlStr(const std::string& url, const Screen& vc, const WebViewRef& webView);

    // The app kind without its 7-character prefix, or "velmora".
    static std::string servicePrefix();
    // The address a sign-on answer loads: its "pv" plus a pending scan suffix (used up); empty when
    // there is nothing to load.
    static std::string signedAddress(const base::Json& answer);

    // ---- The bridge's work (KRHtmlToAppBridge.cpp) ----
    // Acts on a call that has been read; what the web view is told.
    static bool dispatchBridgeCall(
        const web::BridgeCall& call, const std::string& url, const Screen& vc, const WebViewRef& webView);
    // Whether the page shown in `webView` is one of the community site's (the only pages that may spend
    // the member's session or files through the bridge).
    static bool isSitePage(const WebViewRef& webView);
    // The later families' work; a default that does nothing until a feature sets its own.
    static web::BridgeHandler& bridgeHandler();
    static void setBridgeHandler(std::shared_ptr<web::BridgeHandler> handler);

    // Answers, each evaluated in a web view: the instance's (handleSuccess) or the given one. Callers
    // off the main loop post them there.
    void handleSuccess(const std::string& key, const std::string& jsonText);
    void handleSuccess2(const std::string& key, const std::string& jsonText, const WebViewRef& webView);
    void handleFail(const std::string& key, const std::string& valueText, const WebViewRef& webView);
    // The objects getLocation and getAppSettings answer.
    static base::Json locationAnswer();
    static base::Json appSettingsAnswer();

    // A short text over `view` for 2 seconds; one is tracked at a time.
    static void showTextDialog(const std::string& text, const std::shared_ptr<ui::View>& view);
    // The tracked text dialog while it is up, else null.
    static std::shared_ptr<kits::ProgressHUD> textDialog();
    // Flips the window of `vc` away and ends the client half a second later.
    static void exitApplication(const Screen& vc);
    // The end of the closing animation: "exitApplication" terminates the application.
    static void animationFinished(const std::string& animationId, bool finished, void* context);

    // ---- Sharing (KRHtmlToAppShare.cpp) ----

    // (end of sharing)

    // ---- Pictures (KRHtmlToAppPictures.cpp) ----

    // (end of pictures)

    // ---- Scanning (KRHtmlToAppScan.cpp) ----

    // (end of scanning)

    // ---- Page requests and files (KRHtmlToAppRequests.cpp) ----

    // (end of page requests and files)

    // ---- Payments (KRHtmlToAppPay.cpp) ----
    // What payments need of the wallet; a default that pays nothing until the wallet sets its own.
    static web::PaymentHandler& paymentHandler();
    static void setPaymentHandler(std::shared_ptr<web::PaymentHandler> handler);
    // Asks the wallet for the member's balance of the currency and calls `successBlock` when it
    // covers `integral` (whole units compared; equal is enough), else `failBlock`. A refusal, a
    // failed request or a price that does not read calls neither.
    static void getUserIntegralWithCurrencyId(const std::string& currencyId, const std::string& currencyType,
        const std::string& integral, std::function<void()> successBlock, std::function<void()> failBlock);
    // The bridge's two purchase actions, for the address stored in `urlStr`: a confirmation alert
    // (whose answer the asking screen gives) when the balance covers the price, else the charge
    // sheet; a money payment creates the order at once. False when `purchase` is no object.
    bool exchange(const base::Json& purchase, const Screen& vc, const WebViewRef& webView);
    bool pointsPay(const base::Json& purchase, const Screen& vc, const WebViewRef& webView);
    // A money payment the balance does not cover: the pay order, then the charge sheet (under 10
    // yuan) or Alipay.
    void payNoEnoughMoneyWithDic(const base::Json& purchase);
    // The balance of the last balance check (zero when its "sum" did not read).
    static Money currentAccountSum();

    // (end of payments)

    // ---- Openers ----
    // The home screen that a channel record's "k_status" selects, framed as the channel opener
    // frames it (without presenting it).
    static Screen channelHome(const base::Json& record, const std::string& pindaoId);
    static void toPindaoVCWithPindaoId(long long pindaoId, const Screen& vc);
    static void toPostVCWithPostId(long long postId, const Screen& vc);
    static void seePostbyPostId(const std::string& postId);
    static void jumpToMsgBox();
    static void toNewPostVCWithVC(const Screen& vc);
    static void toNewPostVCWithVC(
        const Screen& vc, const std::string& subTitle, const std::string& subContent);
    static void toChatVCWithUid(const std::string& uid, const std::string& name, const Screen& vc);
    static void toAboutAppWithVC(const Screen& vc);
    static void toAtMeWithVC(const Screen& vc);
    static void toTalkWithVC(const Screen& vc);
    static void toShequVCWithVC(const Screen& vc);
    static void toWebVCWithUrlStr(const std::string& url, const Screen& vc);
    static void toPersonageSlideVCWithUserId(const std::string& userId, const Screen& vc);
    static void toIntegraDetailVCWithVC(
        const Screen& vc, const std::string& currencyId, const std::string& currencyType);
    static void toQMDetailVCWithCurrencyId(
        const std::string& currencyId, const std::string& currencyType, const Screen& vc);

private:
    // The rules with the community site's base at hand.
    static bool gotoApp(const std::string& url, const Screen& vc, const std::string& siteBase);
    static bool supPV(const std::string& url, const WebViewRef& webView, const std::string& siteBase);

    std::string urlStr_;
    std::weak_ptr<ui::ViewController> vc_;
    std::weak_ptr<ui::WebView> webView_;
    std::string scanSuffix_;
};
