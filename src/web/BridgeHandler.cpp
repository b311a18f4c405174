// The default bridge handler: each family goes to its own work beside the router.
#include "web/BridgeHandler.h"

#include "web/KRHtmlToApp.h"

namespace web {

void BridgeHandler::openFile(const base::Json&, const Screen&)
{
}

void BridgeHandler::choseImage(int, const Screen&)
{
}

void BridgeHandler::uploadImage(bool, const std::string&, const Screen&)
{
}

void BridgeHandler::ajax(const base::Json&, const WebViewRef&)
{
}

void BridgeHandler::vlApi(const base::Json&, const WebViewRef&)
{
}

void BridgeHandler::share(const std::string&, const base::Json&, const Screen&, const WebViewRef&)
{
}

void BridgeHandler::scanQRCode(const std::string&, const std::string&, const Screen&)
{
}

void BridgeHandler::exchange(const base::Json& purchase, const Screen& vc, const WebViewRef& webView)
{
    KRHtmlToApp::sharedKRHtmlToApp().exchange(purchase, vc, webView);
}

void BridgeHandler::pointsPay(const base::Json& purchase, const Screen& vc, const WebViewRef& webView)
{
    KRHtmlToApp::sharedKRHtmlToApp().pointsPay(purchase, vc, webView);
}

} // namespace web

