// The bridge's sharing: a page's content straight to one service or through the share menu.
#include "web/KRHtmlToApp.h"
#include "web/bridge/BridgeAnswers.h"
#include "web/browser/ShareMenu.h"

#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"

#include "base/RunLoop.h"
#include "kits/ShareSheet.h"
#include "kits/Sharing.h"
#include "ui/AlertView.h"
#include "ui/WebView.h"

#include <optional>
#include <string_view>

namespace {

using WebViewRef = KRHtmlToApp::WebViewRef;
using kits::ShareSheet;

// A share argument as the page sent it (text or number); anything else, or nothing, is left out.
std::string shareArgument(const base::Json& arguments, const char* key)
{
    auto it = arguments.find(key);
    if (it == arguments.end())
        return {};
    // The text "12" and the number 12 both come out as 12: get returns a text without the quotes
    // that dump would put around it. A boolean, a list or an object falls through to the empty
    // string.
    if (it->is_string())
        return it->get<std::string>();
    return it->is_number() ? it->dump() : std::string();
}

// The direct, menu and WeChatTimeline shares in this file build their content here, so each goes
// out as a Link with the literal "text" as its default content.
kits::ShareContent shareContentOf(
    const std::string& imageUrl, const std::string& title, const std::string& text, const std::string& url)
{
    kits::ShareContent content;
    content.content = text;
    content.defaultContent = "text";
    content.imageUrl = imageUrl;
    content.title = title;
    content.url = url;
    content.mediaType = kits::ShareContent::MediaType::Link;
    return content;
}

// The alert's texts by their system keys, worded through the language table.
std::string shareBundleText(std::string_view key)
{
    if (key == "TEXT_TIPS")
        return localized("提示");
    if (key == "TEXT_KNOW")
        return localized("我知道了");
    // A key without wording comes back as itself, so the alert shows the key rather than an empty
    // text.
    return std::string(key);
}

// The title and the button are worded here; the description in between is shown as the share kit
// wrote it.
void shareShowClientAlert(const ShareSheet::Error& error)
{
    ui::AlertView::make(shareBundleText("TEXT_TIPS"), error.description, {}, shareBundleText("TEXT_KNOW"))
        ->show();
}

// Success and cancel reach the page that shared, on a later turn of the main loop.
void shareAnswer(ShareSheet::State state, std::weak_ptr<ui::WebView> webView, std::string shareKey)
{
    // Any further state ends here without an answer. A Fail would too, but both callers deal with
    // it before they call.
    if (state != ShareSheet::State::Success && state != ShareSheet::State::Cancel)
        return;
    // The task owns the key and holds the page weakly, so waiting for its turn does not keep a
    // closed page alive.
    base::post([state, webView = std::move(webView), shareKey = std::move(shareKey)] {
        // A page closed meanwhile hears nothing.
        auto page = webView.lock();
        if (!page)
            return;
        KRHtmlToApp& shared = KRHtmlToApp::sharedKRHtmlToApp();
        if (state == ShareSheet::State::Success)
            shared.successWithUIWebView(page, shareKey);
        else
            shared.cancelWithUIWebView(page, shareKey);
    });
}

} // namespace

// Reads the four arguments once, then sends "onShare" to the menu and a named service to
// shareWith. A missing argument becomes an empty string and the share still goes ahead.
void KRHtmlToApp::shareWithAction(
    const std::string& action, const base::Json& arguments, const WebViewRef& webView)
{
    const std::string imageUrl = shareArgument(arguments, "imgUrl");
    const std::string title = shareArgument(arguments, "title");
    const std::string text = shareArgument(arguments, "text");
    const std::string url = shareArgument(arguments, "url");
    if (action == "onShare") {
        shareToAllWithImageUrl(imageUrl, title, text, url, webView, action);
        return;
    }
    // The code shareWith looks the service up by: "shareToQQ" gives 24, for example. An action not
    // listed returns without sharing and without an answer to the page.
    long code = 0;
    if (action == "shareToWechatMoments")
        code = 23;
    else if (action == "shareToQZone")
        code = 6;
    else if (action == "shareToQQ")
        code = 24;
    else if (action == "shareToWechat")
        code = 22;
    else
        return;
    // The action's own name goes along as jsCode and comes back in the statement the page runs, so
    // the page can tell which of its calls ended.
    shareWith(code, imageUrl, title, text, url, webView, action);
}

void KRHtmlToApp::shareWith(long code, const std::string& imageUrl, const std::string& title,
    const std::string& text, const std::string& url, const WebViewRef& uiwebview, const std::string& jsCode)
{
    // A code without a service ends the call before the share sheet is involved, and the page
    // hears nothing.
    const std::optional<kits::Sharing::Service> service = kits::Sharing::serviceFromType(code);
    if (!service)
        return;
    // The callback may run long after the page has closed, so it gets a weak reference;
    // shareAnswer locks it when the answer is due.
    std::weak_ptr<ui::WebView> page = uiwebview;
    ShareSheet::shared().shareContent(*service, shareContentOf(imageUrl, title, text, url), true,
        [page, jsCode](kits::Sharing::Service, ShareSheet::State state, const ShareSheet::Error& error) {
            // A failure returns before shareAnswer, so the page gets a script for success and
            // cancel but none for this.
            if (state == ShareSheet::State::Fail) {
                // The member can act on this one (the service's app is missing); the rest stay quiet.
                if (error.code == ShareSheet::kErrorClientUnavailable)
                    shareShowClientAlert(error);
                return;
            }
            shareAnswer(state, page, jsCode);
        });
}

// Shows the menu of services and answers the page as shareWith does. The menu is anchored to the
// page, or to the current screen's view when no page was given.
void KRHtmlToApp::shareToAllWithImageUrl(const std::string& imageUrl, const std::string& title,
    const std::string& text, const std::string& url, const WebViewRef& uiwebview, const std::string& jsCode)
{
    kits::ShareOptions options = web::shareMenuOptions();
    std::vector<kits::Sharing::Service> services = web::shareMenuServices();

    Screen vc = sharedKRHtmlToApp().vc();
    std::shared_ptr<ui::View> anchor = uiwebview;
    // isViewLoaded is asked before view(), so a screen whose view is not loaded leaves the anchor
    // null.
    if (!anchor && vc && vc->isViewLoaded())
        anchor = vc->view();
    std::weak_ptr<ui::WebView> page = uiwebview;
    ShareSheet::shared().show(anchor, std::move(services), shareContentOf(imageUrl, title, text, url),
        std::move(options), true,
        [page, jsCode](kits::Sharing::Service, ShareSheet::State state, const ShareSheet::Error& error) {
            // Unlike shareWith, which speaks up for one error code, the menu reports each failure
            // as a toast on the screen that is current by then.
            if (state == ShareSheet::State::Fail) {
                Praise::hudShowTextOnly(
                    localized("分享失败") + ":" + error.description, sharedKRHtmlToApp().vc());
                return;
            }
            shareAnswer(state, page, jsCode);
        });
}

void KRHtmlToApp::successWithUIWebView(const WebViewRef& webView, const std::string& shareKey)
{
    if (webView)
        webView->evaluateJavaScript(web::shareSuccessStatement(shareKey));
}

void KRHtmlToApp::cancelWithUIWebView(const WebViewRef& webView, const std::string& shareKey)
{
    if (webView)
        webView->evaluateJavaScript(web::shareCancelStatement(shareKey));
}

// Takes no page, so a success or a cancel ends without an answer; a missing client app is the one
// result the member sees.
void KRHtmlToApp::shareImageToWechatMomentsWithImageUrl(
    const std::string& imageUrl, const std::string& title, const std::string& text, const std::string& url)
{
    ShareSheet::shared().shareContent(kits::Sharing::Service::WeChatTimeline,
        shareContentOf(imageUrl, title, text, url), true,
        [](kits::Sharing::Service, ShareSheet::State state, const ShareSheet::Error& error) {
            if (state == ShareSheet::State::Fail && error.code == ShareSheet::kErrorClientUnavailable)
                shareShowClientAlert(error);
        });
}
