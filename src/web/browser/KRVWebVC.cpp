/*
 * Shows one web address in a page that fills its screen, with a progress bar over the page.
 * viewDidLoad builds both and starts the load. After that the page's delegate calls drive the
 * screen: the router is asked about a navigation first, a load start runs the bar, and a finish or
 * a failure ends it.
 */
#include "web/browser/KRVWebVC.h"

#include "web/browser/WebPageParts.h"

#include "ui/NavigationController.h"

void KRVWebVC::viewDidLoad()
{
    navigationItem().setBackBarButtonItem(web::emptyBackItem());
    webView_ = std::make_shared<ui::WebView>(view()->bounds());
    webView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // shared_from_this needs a shared_ptr that already owns this screen, so the delegate is set
    // here and cannot move to the constructor.
    webView_->setDelegate(std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this()));
    view()->addSubview(webView_);
    webView_->loadRequest({urlStr_});
    webView_->scalesPageToFit = true;

    // Right under the navigation bar (the view starts below it), else under the status bar.
    const bool underBar = navigationController() != nullptr;
    progressView_ = std::make_shared<KRWebProgressView>(ui::ProgressViewStyle::Default,
        ui::Rect{0, underBar ? 0.0 : 20.0, view()->bounds().width(), ui::ProgressView::kHeight});
    progressView_->setAutoresizingMask(ui::FlexibleWidth);
    // Added after the page, which fills the same bounds, so the bar draws on top of it.
    view()->addSubview(progressView_);
}

bool KRVWebVC::shouldStartLoadWithRequest(
    ui::WebView& page, const ui::WebRequest& request, ui::WebViewNavigationType, const ui::WebFrame& asking)
{
    // The router answers true when it took the address, while the page expects true to go on
    // loading, hence the negation.
    return !web::routerHandles(request.url, *this, page, asking);
}

void KRVWebVC::webViewDidStartLoad(ui::WebView&)
{
    progressView_->startProgress();
}

// A title taken from the first page also stays while links are followed, because it is no longer
// empty by then.
void KRVWebVC::webViewDidFinishLoad(ui::WebView& page)
{
    // The opener's title stays.
    if (title().empty())
        setTitle(page.evaluateJavaScript("document.title"));
    progressView_->endProgress();
}

void KRVWebVC::didFailLoadWithError(ui::WebView&, const std::string&)
{
    progressView_->endProgress();
}
