// The default bridge handler: each family goes to its own work beside the router.
#include "web/bridge/BridgeHandler.h"

#include "web/KRHtmlToApp.h"

namespace web {

void BridgeHandler::openFile(const base::Json& object, const Screen& vc)
{
    KRHtmlToApp::openFile(object, vc);
}

void BridgeHandler::choseImage(int maximum, const Screen& vc)
{
    KRHtmlToApp& shared = KRHtmlToApp::sharedKRHtmlToApp();
    // The screen is set on the shared object first, because the next line reads it back through
    // vc() for the picker.
    shared.setVc(vc);
    shared.choseImageWithNum(maximum, shared.vc());
}

void BridgeHandler::uploadImage(bool showBar, const std::string& fileAddress, const Screen& vc)
{
    KRHtmlToApp::uploadImageWithAddress(showBar, fileAddress, vc);
}

void BridgeHandler::ajax(const base::Json& object, const WebViewRef& webView)
{
    KRHtmlToApp::ajax(object, webView);
}

void BridgeHandler::vlApi(const base::Json& object, const WebViewRef& webView)
{
    KRHtmlToApp::vlApi(object, webView);
}

// The screen parameter is unnamed because shareWithAction takes only the action, its arguments and
// the web view that asked.
void BridgeHandler::share(
    const std::string& action, const base::Json& arguments, const Screen&, const WebViewRef& webView)
{
    KRHtmlToApp::shareWithAction(action, arguments, webView);
}

void BridgeHandler::scanQRCode(const std::string& handleCode, const Screen& vc)
{
    // Sets the shared object's screen before the scan starts, and also passes the same screen
    // directly to the static call.
    KRHtmlToApp::sharedKRHtmlToApp().setVc(vc);
    KRHtmlToApp::scanViewResultCodeWithVc(vc, handleCode);
}

void BridgeHandler::exchange(const base::Json& purchase, const Screen& vc, const WebViewRef& webView)
{
    // Unlike the static calls above, both purchase calls run on the shared KRHtmlToApp object,
    // with the screen passed as an argument and no setVc beforehand.
    KRHtmlToApp::sharedKRHtmlToApp().exchange(purchase, vc, webView);
}

void BridgeHandler::pointsPay(const base::Json& purchase, const Screen& vc, const WebViewRef& webView)
{
    KRHtmlToApp::sharedKRHtmlToApp().pointsPay(purchase, vc, webView);
}

} // namespace web
