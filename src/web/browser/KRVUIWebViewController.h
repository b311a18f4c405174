#pragma once

#include "uikit/controls/KRVPostManagerView.h"
#include "uikit/controls/TabPostManagerView.h"
#include "uikit/screens/KRViewController.h"

#include "base/BackgroundQueue.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "kits/ShareSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/WebView.h"

#include <memory>
#include <string>
#include <string_view>

// The in-app browser: a compact title bar of its own (back, close, page title, reload, more) over the
// page, a loading indicator that becomes a retry screen when the page has not finished 45 seconds
// after its load began. Every navigation asks the link router first. Its menus share the page,
// copy its address, open it in the system browser and share a screenshot; the access token never
// leaves the client with the address.
// The page the browser opens first, and whether it shows its title bar and its floating menu button.
struct KRVUIWebParams {
    std::string webViewUrl;
    bool showBall = false;
    bool showTitle = false;
};

class KRVUIWebViewController : public KRViewController,
                               public ui::WebViewDelegate,
                               public ui::AlertViewDelegate,
                               public KRVPostManagerViewDelegate,
                               public TabPostManagerViewDelegate,
                               public ui::TextInput {
public:
    static constexpr double kLoadCheck = 45;
    static constexpr double kBarHeight = 32;
    // The loading icon turns once a second.
    static constexpr double kSpinTick = 1.0 / 30;
    // Turns every link that opens a new window into a "newtab:" link, which the router sends to a
    // second browser.
    static constexpr const char* kBlankTargetScript
        = "javascript: var allLinks = document.getElementsByTagName('a');if (allLinks) {var i;for (i=0; "
          "i<allLinks.length; i++) {var link = allLinks[i];var target = link.getAttribute('target');if "
          "(target && "
          "target == "
          "'_blank'){link.setAttribute('target','_self');link.setAttribute('href','newtab:'+link.href);}}}";

    bool isShowBall() const { return params_.showBall; }
    bool isShowTitle() const { return params_.showTitle; }
    const std::string& webViewUrl() const { return params_.webViewUrl; }

    explicit KRVUIWebViewController(KRVUIWebParams params);
    // The last browser to go gives the progress HUD back its custom colours.
    ~KRVUIWebViewController() override;

    void loadWebPageWithString(const std::string& url);
    // Back through the page's history; without one, leaves the browser (as clickClose). The bar's back,
    // the floating menu's 后退, Esc and a swipe from the left edge.
    void goBack();
    // Leaves the browser: pops it off the stack it was pushed on, else closes what was presented.
    void clickClose();
    void reloadButtonPush();
    void handleGrUp();
    void handleGrDown();
    void showHUDView();
    void failBtnClick();
    void clickMore();
    void clickedKrvManagerBtn();
    // kept-uncalled: the address entry of the title bar; no control of the browser opens it yet
    void toInputModel();
    void toNormalModel();
    void clearInputField();

    // Shares through the sharing client's sheet over the screen holding `view`; the result shows as a
    // toast on `view`. Link shares carry the address as link and content, picture shares only the image.
    static void shareWithUrl(const std::string& url, const std::string& title, const std::string& content,
        const std::string& imageData, const std::shared_ptr<ui::View>& view,
        kits::ShareContent::MediaType type = kits::ShareContent::MediaType::Link);
    // The sharing client's sheet over the screen holding `view`, offering the services of the web
    // pages; a service's edit screen is styled by `viewOnWillDisplay`; the result shows as a toast on
    // `view`.
    static void showShareSheet(const std::shared_ptr<ui::View>& view, kits::ShareContent share,
        const std::string& title, bool allowCallback,
        std::function<void(ui::ViewController&, kits::Sharing::Service)> viewOnWillDisplay);
    // Styles a service's share edit screen: its own title in grey on a light strip, grey buttons.
    static void viewOnWillDisplay(ui::ViewController& editScreen, kits::Sharing::Service shareType);
    // The browser as the member sees it; also saved into the photo album and as "screenShow.png" in
    // the documents folder.
    gfx::Image imageWithscreenShot();
    // The page's address without the sign-on parameters.
    std::string tokenFreeAddress() const;

    // Shop payments. Keeps a points-pay address that a community-site page asked for, for the bridge's
    // alert.
    void filterUrl(const std::string& url, const ui::WebFrame& asking);
    // The bridge's confirmation: button 1 pays the address the alert was shown for.
    void clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;
    // Pays the shop address `address`.
    void payJifen(const std::string& address);
    // Reads the purchase after `head` in the (percent-decoded) address and pays it.
    void getResultStr(const std::string& address, std::string_view head);
    // Creates the order of `record` (its JSON text) on the wallet, pays it and reloads the page.
    void payWithResult(const std::string& record, const std::string& action, const base::Json& dic);

    void krvPostManagerView(KRVPostManagerView& view, const std::string& selectedButtonTitle) override;
    void tabPostManagerView(TabPostManagerView& view, const std::string& selectedButtonTitle) override;

    const std::shared_ptr<ui::WebView>& krvWebView() const { return webView_; }
    const std::shared_ptr<ui::ScrollView>& allSubView() const { return allSubView_; }
    const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }
    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
    const std::shared_ptr<ui::Button>& titleBtn() const { return titleBtn_; }
    const std::shared_ptr<ui::Button>& managerBtn() const { return managerBtn_; }
    const std::shared_ptr<ui::View>& hudView() const { return hudView_; }
    // The loading icon inside the loading indicator.
    const std::shared_ptr<ui::ImageView>& btnHUD() const { return btnHUD_; }
    const std::shared_ptr<ui::Button>& failBtn() const { return failBtn_; }
    const std::shared_ptr<ui::Button>& moreBtn() const { return moreBtn_; }
    const std::shared_ptr<ui::View>& inputView() const { return inputView_; }
    const std::shared_ptr<ui::TextField>& urlField() const { return urlField_; }
    const std::shared_ptr<ui::Button>& cancelBtn() const { return cancelBtn_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Holds the keys while the page does not, for Esc.
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string&) override { }
    void deleteBackward() override { }
    void keyPressed(ui::Key key) override;

    bool shouldStartLoadWithRequest(
        ui::WebView&, const ui::WebRequest&, ui::WebViewNavigationType, const ui::WebFrame&) override;
    void webViewDidFinishLoad(ui::WebView&) override;

private:
    bool inNavigation() const { return navigationController() != nullptr; }
    // Pushed above another screen of a navigation stack, which pops it.
    bool isPushedOnAStack() const;
    // The page below the title bar, or in its place when the bar is collapsed.
    ui::Rect pageFrame(bool withBar);
    void initSubView();
    void setUpHUD();
    std::shared_ptr<ui::Button> barButton(const char* image, const std::function<void()>& action);
    std::function<void()> call(void (KRVUIWebViewController::*method)());
    void initInputView();
    // Both menus answer here with the chosen (localized) title.
    void menuSelected(const std::string& title);
    void shareScreenshot();
    // Turns the loading icon while the browser is on screen and its indicator shows.
    void updateSpin();

    KRVUIWebParams params_;
    std::shared_ptr<ui::ScrollView> allSubView_;
    std::shared_ptr<ui::View> headView_;
    std::shared_ptr<ui::Button> backBtn_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::shared_ptr<ui::Button> titleBtn_;
    std::shared_ptr<ui::Button> refreshBtn_;
    std::shared_ptr<ui::Button> moreBtn_;
    std::shared_ptr<ui::View> inputView_;
    std::shared_ptr<ui::TextField> urlField_;
    std::shared_ptr<ui::Button> clearBtn_;
    std::shared_ptr<ui::Button> cancelBtn_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::Button> managerBtn_;
    std::shared_ptr<ui::View> hudView_;
    std::shared_ptr<ui::ImageView> btnHUD_;
    std::shared_ptr<ui::Button> failBtn_;
    base::Timer loadCheck_;
    bool onScreen_ = false;
    base::Timer spin_;
    base::BackgroundTask encoding_;
};
