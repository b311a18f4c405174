// The default bridge handler: each family goes to its own work beside the router.
#include "web/BridgeHandler.h"

#include "web/KRHtmlToApp.h"

namespace web {

void BridgeHandler::openFile(const base::Json&, const Screen&)
{
}

void BridgeHandler::choseImage(int maximum, const Screen& vc)
{
    KRHtmlToApp& shared = KRHtmlToApp::sharedKRHtmlToApp();
    // The screen is stored first because the next call reads it back from the shared object. In
    // the other order that call would get whatever screen an earlier request had left there.
    shared.setVc(vc);
    shared.choseImageWithNum(maximum, shared.vc());
}

void BridgeHandler::uploadImage(bool showBar, const std::string& fileAddress, const Screen& vc)
{
    KRHtmlToApp::uploadImageWithAddress(showBar, fileAddress, vc);
}

void BridgeHandler::ajax(const base::Json&, const WebViewRef&)
{
}

void BridgeHandler::vlApi(const base::Json&, const WebViewRef&)
{
}

void BridgeHandler::share(
    const std::string& action, const base::Json& arguments, const Screen&, const WebViewRef& webView)
{
    // The screen is dropped here: only the action, its arguments and the web view are handed on.
    KRHtmlToApp::shareWithAction(action, arguments, webView);
}

void BridgeHandler::scanQRCode(const std::string& handleCode, const Screen& vc)
{
    // The screen goes into the shared object as well as into the call, replacing the one an
    // earlier request stored.
    KRHtmlToApp::sharedKRHtmlToApp().setVc(vc);
    KRHtmlToApp::scanViewResultCodeWithVc(vc, handleCode);
}

void BridgeHandler::exchange(const base::Json&, const Screen&, const WebViewRef&)
{
}

void BridgeHandler::pointsPay(const base::Json&, const Screen&, const WebViewRef&)
{
}

} // namespace web
