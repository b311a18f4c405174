// The JavaScript bridge: the dispatch of "vaz://wy." calls, the answers and the short actions.
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/bridge/BridgeAnswers.h"
#include "web/bridge/BridgeCall.h"
#include "web/bridge/BridgeHandler.h"
#include "web/site/KRSuperPVTabVC.h"

#include "core/app/CommunitySite.h"
#include "core/app/KRAppSetting.h"
#include "core/location/LastPosition.h"
#include "core/util/QLLocalizable.h"
#include "core/util/html.h"
#include "uikit/pictures/LookPictureVC.h"
#include "uikit/screens/ScreenParts.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "kits/ProgressHUD.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using Screen = KRHtmlToApp::Screen;
using WebViewRef = KRHtmlToApp::WebViewRef;
using web::BridgeAction;

// The handler a test or a later family set; a process reset goes back to the default.
struct InstalledBridgeHandler {
    std::shared_ptr<web::BridgeHandler> handler = std::make_shared<web::BridgeHandler>();
};

std::shared_ptr<web::BridgeHandler>& installedHandler()
{
    return base::Singleton<InstalledBridgeHandler>::instance().handler;
}

std::weak_ptr<kits::ProgressHUD> trackedDialog;

void evaluate(const WebViewRef& webView, const std::string& statement)
{
    if (webView)
        webView->evaluateJavaScript(statement);
}

// "scheme://host[:port]" of an address; empty when it has none.
std::string originOf(std::string_view address)
{
    const size_t scheme = address.find("://");
    if (scheme == std::string_view::npos || scheme == 0)
        return {};
    const size_t end = std::min(address.find_first_of("/?#", scheme + 3), address.size());
    return end > scheme + 3 ? std::string(address.substr(0, end)) : std::string();
}

// Schemes and hosts are compared without regard to case, as the engine writes them in lower case.
bool sameOrigin(std::string_view origin, std::string_view address)
{
    const std::string other = originOf(address);
    return !other.empty() && base::toLower(origin) == base::toLower(other);
}

// A position text as the 32-bit float it is read as; 0 for anything that is not a finite number.
double positionValue(const std::string& text)
{
    float value = std::strtof(text.c_str(), nullptr);
    return std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

const std::string* textValue(const base::Json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// The viewer opens when "current" is one of the texts of "urls", at its first position.
void previewImage(const base::Json& object, const Screen& vc)
{
    const std::string* current = textValue(object, "current");
    auto urls = object.find("urls");
    if (!vc || !current || urls == object.end() || !urls->is_array() || urls->empty())
        return;
    std::vector<std::string> pictures;
    pictures.reserve(urls->size());
    for (const base::Json& url : *urls) {
        // The viewer shows texts only; a list holding anything else opens nothing.
        if (!url.is_string())
            return;
        pictures.push_back(url.get<std::string>());
    }
    auto found = std::find(pictures.begin(), pictures.end(), *current);
    if (found == pictures.end())
        return;
    auto viewer = std::make_shared<LookPictureVC>(
        std::move(pictures), static_cast<int32_t>(found - pictures.begin()));
    viewer->hidesBottomBarWhenPushed = true;
    vc->presentViewController(viewer, true);
}

void setTitleViewHidden(const Screen& vc, bool hidden)
{
    if (auto navigation = vc ? vc->navigationController() : nullptr)
        navigation->setNavigationBarHidden(hidden, true);
}

void closeWindow(const Screen& vc, const WebViewRef& webView)
{
    if (std::dynamic_pointer_cast<KRSuperPVTabVC>(vc)) {
        if (KRHtmlToApp::textDialog())
            KRHtmlToApp::exitApplication(vc);
        else
            KRHtmlToApp::showTextDialog(localized("再按一次退出"), webView);
        return;
    }
    if (auto navigation = vc ? vc->navigationController() : nullptr)
        navigation->popViewController(true);
}

void hideShare(const Screen& vc)
{
    if (auto* post = screenRole<web::BridgeShareHiding>(vc.get())) {
        post->setHideShare(true);
        post->hideShareCell();
    }
}

// A text or number argument as text, as the page sent it; anything else reads as empty.
std::string argumentText(const base::Json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    return it->is_number() ? it->dump() : std::string();
}

} // namespace

bool KRHtmlToApp::isJsWithUrlStr(
    const std::string& url, const Screen& vc, const WebViewRef& webView, const ui::WebFrame& asking)
{
    const web::BridgeCall call = web::parseBridgeCall(url);
    if (call.action == BridgeAction::None)
        return false;
    return dispatchBridgeCall(call, url, vc, webView, asking);
}

bool KRHtmlToApp::isSitePage(const WebViewRef& webView, const ui::WebFrame& asking)
{
    if (!webView)
        return false;
    std::optional<std::string> address = asking.address;
    if (!address && asking.main == true) {
        if (std::optional<ui::WebRequest> request = webView->request())
            address = request->url;
    }
    const std::string base = CommunitySite::communitySiteBase();
    // Without a configured host the base says nothing about the page.
    const size_t scheme = base.find("://");
    if (!address || scheme == std::string::npos || base.size() <= scheme + 4 || base.back() != '/')
        return false;
    if (base::startsWith(*address, base))
        return true;
    // Only the origin told: pages of one origin can script each other, so a path under it would add
    // nothing.
    const std::string origin = originOf(*address);
    return !origin.empty() && (*address == origin || *address == origin + "/") && sameOrigin(origin, base);
}

bool KRHtmlToApp::dispatchBridgeCall(const web::BridgeCall& call, const std::string& url, const Screen& vc,
    const WebViewRef& webView, const ui::WebFrame& asking)
{
    if (!call.accepted)
        return false;
    // Only the community site's own pages call the client, never a frame of another origin inside one
    // of them nor a document the engine cannot name: such a call is refused as a damaged one is, not
    // handled and never answered.
    if (!isSitePage(webView, asking))
        return false;

    KRHtmlToApp& shared = sharedKRHtmlToApp();
    web::BridgeHandler& handler = bridgeHandler();
    switch (call.action) {
    case BridgeAction::None:
        return false;
    case BridgeAction::getLocation:
        evaluate(webView, web::successStatement("getLocation", web::answerJson(locationAnswer())));
        break;
    case BridgeAction::previewImage:
        previewImage(call.object, vc);
        break;
    case BridgeAction::openFile:
        handler.openFile(call.object, vc);
        break;
    case BridgeAction::choseImageMany:
    case BridgeAction::choseImageOne:
        shared.setWebView(webView);
        handler.choseImage(call.action == BridgeAction::choseImageMany ? 9 : 1, vc);
        break;
    case BridgeAction::getLogin:
    case BridgeAction::registerMember:
        if (vc)
            ScreenRouter::shared().open(routes::kLogin, base::Json::object(), vc, ScreenRouter::How::Present);
        break;
    case BridgeAction::getAppSettings:
        evaluate(webView, web::successStatement("getAppSettings", web::answerJson(appSettingsAnswer())));
        break;
    case BridgeAction::uploadImage:
        handler.uploadImage(call.pieces[1] == "1", call.pieces[2], vc);
        break;
    case BridgeAction::ajax:
        handler.ajax(call.object, webView);
        break;
    case BridgeAction::vlApi:
        handler.vlApi(call.object, webView);
        break;
    case BridgeAction::shareToWechatMoments:
    case BridgeAction::shareToQZone:
    case BridgeAction::shareToQQ:
    case BridgeAction::shareToWechat:
    case BridgeAction::onShare:
        handler.share(std::string(web::bridgeActionName(call.action)), call.object, vc, webView);
        break;
    case BridgeAction::scanQRCode:
        shared.setWebView(webView);
        handler.scanQRCode(url, vc);
        break;
    case BridgeAction::hideTitleView:
        setTitleViewHidden(vc, true);
        break;
    case BridgeAction::hideShareBtn:
        hideShare(vc);
        break;
    case BridgeAction::showTitleView:
        setTitleViewHidden(vc, false);
        break;
    case BridgeAction::closeWindow:
        closeWindow(vc, webView);
        break;
    case BridgeAction::showMsg:
        // Shown as written: the escapes of the address stay.
        showTextDialog(call.pieces[1], webView);
        break;
    case BridgeAction::shareToPost:
        toNewPostVCWithVC(vc, argumentText(call.object, "title"), argumentText(call.object, "text"));
        break;
    case BridgeAction::exchange:
        shared.setUrlStr(url);
        handler.exchange(call.object, vc, webView);
        break;
    case BridgeAction::pointsPay:
        shared.setUrlStr(url);
        handler.pointsPay(call.object, vc, webView);
        break;
    }
    return call.result();
}

web::BridgeHandler& KRHtmlToApp::bridgeHandler()
{
    return *installedHandler();
}

void KRHtmlToApp::setBridgeHandlerForTesting(std::shared_ptr<web::BridgeHandler> handler)
{
    installedHandler() = handler ? std::move(handler) : std::make_shared<web::BridgeHandler>();
}

// ---- Answers ----------------------------------------------------------------------------------

void KRHtmlToApp::handleSuccess(const std::string& key, const std::string& jsonText)
{
    evaluate(webView(), web::successStatement(key, jsonText));
}

void KRHtmlToApp::handleSuccess2(
    const std::string& key, const std::string& jsonText, const WebViewRef& webView)
{
    evaluate(webView, web::successStatement(key, jsonText));
}

void KRHtmlToApp::handleFail(const std::string& key, const std::string& valueText, const WebViewRef& webView)
{
    evaluate(webView, web::failStatement(key, valueText));
}

base::Json KRHtmlToApp::locationAnswer()
{
    const LastPosition& settings = LastPosition::shared();
    return {{"accuracy", 1}, {"latitude", positionValue(settings.latitudeStr())},
        {"longitude", positionValue(settings.longitudeStr())}, {"speed", 0}, {"address", settings.address}};
}

base::Json KRHtmlToApp::appSettingsAnswer()
{
    const std::optional<gfx::Color> theme = KRAppSetting::standardSetting()->themeColor;
    const base::Bundle& bundle = base::Bundle::main();
    // A community without a theme colour answers the client's own orange.
    return {{"theme_colors", theme ? html::changeUIColorToRGB(*theme) : std::string("#FF6600")},
        {"app_kind", bundle.infoString("app_kind")}, {"app_name", bundle.infoString("app_name")}};
}

// ---- Text dialog and exit ---------------------------------------------------------------------

void KRHtmlToApp::showTextDialog(const std::string& text, const std::shared_ptr<ui::View>& view)
{
    if (!view)
        return;
    auto hud = kits::ProgressHUD::make(view);
    view->addSubview(hud);
    trackedDialog = hud;
    hud->setDetailsLabelText(text);
    hud->setLabelFont(gfx::Font::systemFont(13));
    hud->setUserInteractionEnabled(false);
    hud->setMode(kits::ProgressHUD::Mode::CustomView);
    hud->show(true);
    // Each dialog goes after its own two seconds; the reference goes only if it is still this one.
    std::weak_ptr<kits::ProgressHUD> weak = hud;
    base::RunLoop::main().after(2.0, [weak] {
        auto shown = weak.lock();
        if (!shown)
            return;
        shown->removeFromSuperview();
        if (trackedDialog.lock() == shown)
            trackedDialog.reset();
    });
}

std::shared_ptr<kits::ProgressHUD> KRHtmlToApp::textDialog()
{
    auto dialog = trackedDialog.lock();
    return dialog && dialog->superview() ? dialog : nullptr;
}

void KRHtmlToApp::exitApplication(const Screen& vc)
{
    std::shared_ptr<ui::Window> window = vc && vc->isViewLoaded() ? vc->view()->window() : nullptr;
    if (window)
        ui::View::transition(
            window, 0.5, ui::View::TransitionFlipFromRight, [window] { window->setBounds({}); });
    // The flip lasts half a second; its end closes the client.
    base::RunLoop::main().after(0.5, [] { animationFinished("exitApplication", true, nullptr); });
}

void KRHtmlToApp::animationFinished(const std::string& animationId, bool, void*)
{
    if (animationId == "exitApplication")
        ui::Application::shared().terminate();
}
