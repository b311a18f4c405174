#pragma once

#include "ui/ViewController.h"
#include "ui/WebView.h"

#include <memory>

// The community's user agreement and privacy page, whose address the bundle gives. Its page has no
// delegate: links inside the agreement load in place and never reach the link router.
class KRVUserAgreementVC : public ui::ViewController {
public:
    // The name it is registered under ("Main" scene).
    static constexpr const char* kIdentifier = "KRVUserAgreementVC";

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    void viewDidLoad() override;

private:
    std::shared_ptr<ui::WebView> webView_;
};
