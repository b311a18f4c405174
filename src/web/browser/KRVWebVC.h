#pragma once

#include "uikit/controls/KRWebProgressView.h"

#include "ui/ViewController.h"
#include "ui/WebView.h"

#include <memory>
#include <string>
#include <utility>

// The plain web page: one address in a full-screen page, a thin progress bar under the bar and the
// page's own title when the opener gave none. Every navigation asks the link router first.
class KRVWebVC : public ui::ViewController, public ui::WebViewDelegate {
public:
    explicit KRVWebVC(std::string urlStr)
        : urlStr_(std::move(urlStr))
    {
    }

    const std::string& urlStr() const { return urlStr_; }

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<KRWebProgressView>& progressView() const { return progressView_; }

    void viewDidLoad() override;

    bool shouldStartLoadWithRequest(
        ui::WebView&, const ui::WebRequest&, ui::WebViewNavigationType, const ui::WebFrame&) override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void didFailLoadWithError(ui::WebView&, const std::string& error) override;

private:
    std::string urlStr_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<KRWebProgressView> progressView_;
};
