#pragma once

#include "uikit/screens/KRViewController.h"

#include "ui/WebView.h"

#include <memory>

// The about page: the application's download page in a web view.
class AboutViewController : public KRViewController {
public:
    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

private:
    std::shared_ptr<ui::WebView> webView_;
};
