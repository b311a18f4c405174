#pragma once

#include "ui/ViewController.h"
#include "ui/WebView.h"

#include <memory>
#include <string>

// A channel's rules: the revenue-division rules page of the community site for `kind_id`. The page's
// links stay in the page.
class HNPLoadInterViewController : public ui::ViewController {
public:
    static constexpr const char* kIdentifier = "HNPLoadInterViewController";
    static constexpr double kBadStatePopDelay = 1.0;

    explicit HNPLoadInterViewController(std::string kindId = {})
        : kindId_(std::move(kindId))
    {
    }

    const std::string& kind_id() const { return kindId_; }

    // "<site>/help.php?act=dividedrules&channel_id=<id>&app_kind=<kind>", both values escaped.
    static std::string rulesAddress(const std::string& kindId);

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

    void viewDidLoad() override;

private:
    std::string kindId_;
    std::shared_ptr<ui::WebView> webView_;
};
