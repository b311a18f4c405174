// The bridge's QR scanning: the scanner opens by its route name and reports to the instance.
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/bridge/BridgeAnswers.h"
#include "web/bridge/ScanHandling.h"
#include "web/routes/DiscoverRoutes.h"

#include "uikit/screens/ScanViewControllerDelegate.h"
#include "uikit/screens/ScreenRouter.h"

#include "ui/WebView.h"

namespace {

// The instance is no shared object, so the scanner's weak delegate is this forwarder.
class ScanBridgeDelegate : public ScanViewControllerDelegate {
public:
    void scanViewController(ScanScreen& scanner, const std::string& text) override
    {
        KRHtmlToApp::sharedKRHtmlToApp().scanViewController(scanner, text);
    }
};

std::shared_ptr<ScanViewControllerDelegate> scanBridgeDelegate()
{
    static const std::shared_ptr<ScanViewControllerDelegate> delegate
        = std::make_shared<ScanBridgeDelegate>();
    return delegate;
}

} // namespace

void KRHtmlToApp::scanViewResultCodeWithVc(const Screen& vc, const std::string& handleCode)
{
    if (!vc)
        return;
    auto scanner = ScreenRouter::shared().make(discover::kScannerRoute, {scanBridgeDelegate(), handleCode});
    // An unknown route has been logged by the router.
    if (!scanner)
        return;
    vc->presentViewController(scanner, true);
}

void KRHtmlToApp::scanViewController(ScanScreen& scanner, const std::string& text)
{
    const web::ScanHandling handling = web::scanHandling(scanner.handleCode());
    switch (handling.mode) {
    case web::ScanHandling::Mode::Show: {
        // The scanner has left the screen, so a page opened from it would never show: the asking
        // screen opens it.
        Screen from = vc();
        scanner.showResult(text, from ? from : scanner.sharedController());
        break;
    }
    case web::ScanHandling::Mode::HandBack:
        if (auto page = webView())
            page->evaluateJavaScript(web::scanResultStatement(text));
        break;
    case web::ScanHandling::Mode::Load:
        if (auto page = webView(); page && web::isLoadableScanText(text))
            page->loadRequest(ui::WebRequest{text});
        // After the load has started: the sign-on its answer brings uses the suffix, not the load.
        setScanSuffix(handling.suffix ? "&" + *handling.suffix : std::string());
        break;
    }
}
