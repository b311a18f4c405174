#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The in-app browser. A first version: a titled page that keeps the address it was given.
class KRVUIWebViewController : public KRViewController {
public:
    bool isShowBall() const { return showBall_; }
    void setIsShowBall(bool show) { showBall_ = show; }
    bool isShowTitle() const { return showTitle_; }
    void setIsShowTitle(bool show) { showTitle_ = show; }
    const std::string& webViewUrl() const { return webViewUrl_; }
    void setWebViewUrl(std::string url) { webViewUrl_ = std::move(url); }

    void viewDidLoad() override;

private:
    bool showBall_ = false;
    bool showTitle_ = false;
    std::string webViewUrl_;
};
