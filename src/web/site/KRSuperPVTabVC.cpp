/*
 * Builds a tab's web page with the controls laid over it and keeps them in step with loading.
 * viewDidLoad creates the views and starts the first load; each appearance then sets the bars and
 * the floating button from the constructor's two flags. The load callbacks drive the progress bar,
 * and both menus end in one handler that picks the action by title. urlStr_ stays the tab's own
 * address, while oldUrlStr_ takes whatever loadData was last given.
 */
#include "web/site/KRSuperPVTabVC.h"

#include "web/browser/KRVUIWebViewController.h"
#include "web/browser/WebPageParts.h"
#include "web/site/KRVSuperPVWebVC.h"

#include "uikit/controls/Praise.h"

#include "core/app/NotifyNames.h"
#include "core/util/QLLocalizable.h"

#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"

void KRSuperPVTabVC::viewDidLoad()
{
    navigationItem().setBackBarButtonItem(web::emptyBackItem());
    // The callbacks below capture this weak reference because the screen owns the button and the
    // observer token: a strong one could keep the screen alive through its own members. Each
    // callback does nothing once the screen is gone.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    auto withSelf = [weak](void (KRSuperPVTabVC::*method)()) {
        return [weak, method](ui::BarButtonItem&) {
            if (auto self = std::dynamic_pointer_cast<KRSuperPVTabVC>(weak.lock()))
                (self.get()->*method)();
        };
    };
    navigationItem().setLeftBarButtonItem(web::imageBarItem(
        wire("tab_pv_返回上页.png"), "后退", withSelf(&KRSuperPVTabVC::webBack), web::kBarImageFourLeft));
    navigationItem().setRightBarButtonItem(web::imageBarItem(
        wire("更多操作_帖子_查看话题.png"), "更多", withSelf(&KRSuperPVTabVC::clickedManagerBtn)));

    loginObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        NotifyNames::kUserLoginStatus, [weak](const base::Notification&) {
            if (auto self = std::dynamic_pointer_cast<KRSuperPVTabVC>(weak.lock()))
                self->login();
        });

    const ui::Rect bounds = view()->bounds();
    statusIv_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, bounds.width(), web::kStatusBarHeight});
    statusIv_->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    statusIv_->setAutoresizingMask(ui::FlexibleWidth);

    // Made before the first load, which starts it; added over the page below.
    progressView_ = std::make_shared<KRWebProgressView>(ui::ProgressViewStyle::Default,
        ui::Rect{0, web::kStatusBarHeight, bounds.width(), ui::ProgressView::kHeight});
    progressView_->setAutoresizingMask(ui::FlexibleWidth);

    // The tab bar lies below the screen's view here, so the page needs no inset to clear it.
    webView_ = std::make_shared<ui::WebView>(bounds);
    webView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // Set before the load below, so that the first request also passes through
    // shouldStartLoadWithRequest.
    webView_->setDelegate(std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this()));
    webView_->scalesPageToFit = true;
    webView_->setBackgroundColor(ui::Color::white(1));
    view()->addSubview(webView_);
    loadData(urlStr_);

    // The top edge is 110 above the view's bottom and the button is 44 high, which leaves 66
    // beneath it: in a view 600 high it spans 490 to 534. The flexible top margin keeps that gap
    // when the height changes.
    managerBtn_ = web::floatingMenuButton({15, bounds.height() - 110, 44, 44});
    managerBtn_->setAutoresizingMask(ui::FlexibleTopMargin);
    managerBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::dynamic_pointer_cast<KRSuperPVTabVC>(weak.lock()))
            self->clickedFloatingManagerBtn();
    });
    view()->addSubview(managerBtn_);

    view()->addSubview(progressView_);
}

void KRSuperPVTabVC::viewWillAppear(bool)
{
    // The bar's state has to be settled before placeTopBars, which reads it back to place the
    // strip and the progress bar.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(!showTitle_);
    view()->addSubview(statusIv_);
    placeTopBars();
    managerBtn_->setHidden(!showBall_);
}

void KRSuperPVTabVC::placeTopBars()
{
    auto navigation = navigationController();
    // A missing navigation controller counts as no bar: the strip shows and the progress bar
    // starts at kStatusBarHeight. With the bar showing, the strip hides and the progress bar moves
    // to 0.
    const bool underBar = navigation && !navigation->isNavigationBarHidden();
    statusIv_->setHidden(underBar);
    ui::Rect frame = progressView_->frame();
    frame.origin.y = underBar ? 0 : web::kStatusBarHeight;
    progressView_->setFrame(frame);
}

void KRSuperPVTabVC::loadData(const std::string& url)
{
    // Recorded before the request starts, so it holds the address asked for even if the load
    // fails. Links followed inside the page do not change it.
    oldUrlStr_ = url;
    webView_->loadRequest({url});
}

void KRSuperPVTabVC::login()
{
    // Loads the tab's address instead of reloading the page, so a member who had followed links is
    // brought back to the start.
    loadData(urlStr_);
}

void KRSuperPVTabVC::webBack()
{
    webView_->goBack();
}

bool KRSuperPVTabVC::shouldStartLoadWithRequest(
    ui::WebView& page, const ui::WebRequest& request, ui::WebViewNavigationType, const ui::WebFrame& asking)
{
    // A request the router takes is cancelled before the progress bar starts, as no page load will
    // follow to end it.
    if (web::routerHandles(request.url, *this, page, asking))
        return false;
    progressView_->startProgress();
    return true;
}

void KRSuperPVTabVC::webViewDidFinishLoad(ui::WebView& page)
{
    // A script's effect goes with the document it ran in, so it is run again after each finished
    // load.
    page.evaluateJavaScript(KRVUIWebViewController::kBlankTargetScript);
    progressView_->endProgress();
}

void KRSuperPVTabVC::didFailLoadWithError(ui::WebView&, const std::string&)
{
    // A failed load has to end the bar as well, since webViewDidFinishLoad does not come for it.
    progressView_->endProgress();
}

void KRSuperPVTabVC::webViewDidScroll(ui::WebView& page)
{
    page.bounces = page.contentOffset().y > 0;
}

void KRSuperPVTabVC::clickedManagerBtn()
{
    // The menu reports its choice by title, so an item added here also needs a branch in
    // menuSelected.
    auto menu = std::make_shared<PostManagerView>(
        web::menuItems({{textKey("刷新"), wire("tab_pv_刷新")}, {textKey("复制网址"), wire("tab_pv_复制链接")},
            {textKey("浏览器打开"), wire("tab_pv_浏览器打开")}}),
        std::dynamic_pointer_cast<PostManagerViewDelegate>(shared_from_this()));
    menu->show();
}

void KRSuperPVTabVC::clickedFloatingManagerBtn()
{
    auto menu = std::make_shared<TabPostManagerView>(
        web::menuItems({{textKey("后退"), wire("tab_pv_后退")}, {textKey("刷新"), wire("tab_pv_刷新")},
            {textKey("复制网址"), wire("tab_pv_复制链接")}, {textKey("浏览器打开"), wire("tab_pv_浏览器打开")}}),
        std::dynamic_pointer_cast<TabPostManagerViewDelegate>(shared_from_this()));
    const ui::Rect button = managerBtn_->frame();
    const ui::Size size = menu->viewFrame.size;
    // Puts the menu above the button, left edges aligned, with a gap of 10: for a button at y 490
    // and a menu 160 high, y is 320 and the menu ends at 480.
    menu->viewFrame = {button.x(), button.y() - 10 - size.height, size.width, size.height};
    menu->show();
}

void KRSuperPVTabVC::postManagerView(PostManagerView&, const std::string& selectedButtonTitle)
{
    menuSelected(selectedButtonTitle);
}

void KRSuperPVTabVC::tabPostManagerView(TabPostManagerView&, const std::string& selectedButtonTitle)
{
    menuSelected(selectedButtonTitle);
}

void KRSuperPVTabVC::menuSelected(const std::string& title)
{
    // Compared in localized form, matching what the menus report; a title that matches no branch
    // does nothing. This first one is offered by the floating menu alone.
    if (title == localized("后退")) {
        webView_->goBack();
    } else if (title == localized("刷新")) {
        webView_->reload();
    } else if (title == localized("复制网址")) {
        // The tab's own address, wherever the member has gone in the page.
        ui::Pasteboard::general().setString(KRVSuperPVWebVC::stringRemoveToken(urlStr_));
        Praise::hudShowTextOnly(localized("复制网址成功!"), sharedController());
    } else if (title == localized("浏览器打开")) {
        // Takes the page's current request, unlike copying, which uses the tab's address. Before
        // there is a request, an empty string is passed on.
        const auto request = webView_->request();
        ui::Application::shared().openURL(
            KRVSuperPVWebVC::stringRemoveToken(request ? request->url : std::string()));
    }
}
