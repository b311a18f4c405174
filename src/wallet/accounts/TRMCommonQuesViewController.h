#pragma once

#include "uikit/screens/KRViewController.h"

#include "ui/WebView.h"

#include <memory>
#include <string>

// The wallet's common questions: the help page of the service's help host in a web view.
class TRMCommonQuesViewController : public KRViewController {
public:
    // "http://<help host>/help.php?act=money"; the host is the bundle's "help_host" service.
    static std::string helpAddress();

    void viewDidLoad() override;
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

private:
    void setUpTitleView();
    void setUpWebView();

    std::shared_ptr<ui::WebView> webView_;
};
