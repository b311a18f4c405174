// The default bridge handler: each family goes to its own work beside the router.
#include "web/BridgeHandler.h"

#include "web/KRHtmlToApp.h"

namespace web {

void BridgeHandler::openFile(const base::Json& object, const Screen& vc)
{
    KRHtmlToApp::openFile(object, vc);
}

void BridgeHandler::choseImage(int, const Screen&)
{
}

void BridgeHandler::uploadImage(bool, const std::string&, const Screen&)
{
}

void BridgeHandler::ajax(const base::Json& object, const WebViewRef& webView)
{
    KRHtmlToApp::ajax(object, webView);
}

void BridgeHandler::vlApi(const base::Json& object, const WebViewRef& webView)
{
    KRHtmlToApp::vlApi(object, webView);
}

void BridgeHandler::share(const std::string&, const base::Json&, const Screen&, const WebViewRef&)
{
}

void BridgeHandler::scanQRCode(const std::string&, const std::string&, const Screen&)
{
}

void BridgeHandler::exchange(const base::Json&, const Screen&, const WebViewRef&)
{
}

void BridgeHandler::pointsPay(const base::Json&, const Screen&, const WebViewRef&)
{
}

} // namespace web

