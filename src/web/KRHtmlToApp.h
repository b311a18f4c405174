#pragma once

#include "base/Json.h"

#include <memory>
#include <string>

namespace ui {
class ViewController;
class WebView;
} // namespace ui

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
    // The JavaScript bridge comes later; until then no address is one of its calls.
    static bool isJsWithUrlStr(const std::string& url, const Screen& vc, const WebViewRef& webView);

    // The app kind without its 7-character prefix, or "velmora".
    static std::string servicePrefix();
    // The address a sign-on answer loads: its "pv" plus a pending scan suffix (used up); empty when
    // there is nothing to load.
    static std::string signedAddress(const base::Json& answer);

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
