#pragma once

#include "uikit/controls/KRWebProgressView.h"
#include "uikit/controls/PostManagerView.h"
#include "uikit/controls/TabPostManagerView.h"

#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

#include <memory>
#include <string>
#include <utility>

// A community-site page as the root screen of a tab: page back and a menu in the navigation bar, an
// optional floating menu button, a thin progress bar and a status strip. Every navigation asks the
// link router first. The page loads again on every login and logout, so it shows the member's own.
class KRSuperPVTabVC : public ui::ViewController,
                       public ui::WebViewDelegate,
                       public PostManagerViewDelegate,
                       public TabPostManagerViewDelegate {
public:
    // The name it is registered under ("Main" scene); the tab shows the community site's home.
    static constexpr const char* kIdentifier = "KRSuperPVTabVC";

    // The tab's own address; whether it shows the navigation bar and the floating menu button.
    explicit KRSuperPVTabVC(std::string urlStr, bool showTitle = false, bool showBall = false)
        : urlStr_(std::move(urlStr))
        , showTitle_(showTitle)
        , showBall_(showBall)
    {
    }

    const std::string& urlStr() const { return urlStr_; }
    bool isShowTitle() const { return showTitle_; }
    bool isShowBall() const { return showBall_; }

    // Loads `url` (nothing loads an empty one) and remembers it in oldUrlStr.
    void loadData(const std::string& url);
    // Login-status observer: the tab's own address again.
    void login();
    void webBack();
    // The navigation-bar menu and the floating one.
    void clickedManagerBtn();
    void clickedFloatingManagerBtn();

    const std::string& oldUrlStr() const { return oldUrlStr_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<ui::Button>& managerBtn() const { return managerBtn_; }
    const std::shared_ptr<KRWebProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<ui::ImageView>& statusIv() const { return statusIv_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    bool shouldStartLoadWithRequest(
        ui::WebView&, const ui::WebRequest&, ui::WebViewNavigationType, const ui::WebFrame&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void didFailLoadWithError(ui::WebView&, const std::string& error) override;
    // The page bounces only while it is scrolled below its top: pulled down at the top it stays.
    void webViewDidScroll(ui::WebView&) override;

    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    void tabPostManagerView(TabPostManagerView& view, const std::string& selectedButtonTitle) override;

private:
    // Both menus answer here with the chosen (localized) title.
    void menuSelected(const std::string& title);
    // The status strip and the progress bar sit under the status bar, or under the navigation bar
    // when it shows.
    void placeTopBars();

    std::string urlStr_;
    std::string oldUrlStr_;
    bool showTitle_ = false;
    bool showBall_ = false;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::Button> managerBtn_;
    std::shared_ptr<KRWebProgressView> progressView_;
    std::shared_ptr<ui::ImageView> statusIv_;
    base::ObserverToken loginObserver_;
};
