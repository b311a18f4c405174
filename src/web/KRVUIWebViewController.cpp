/*
 * Shows a web page under a title bar of its own, with a loading sign and a full-size retry cover
 * above it. Loading the view builds these layers, then starts the page and a delayed check. A
 * finished load hides the sign; the check reads that same hidden state to decide whether the cover
 * must appear, and tapping the cover starts another round. Navigations pass through the link
 * router first, and swipes fold the bar away and back.
 */
#include "web/KRVUIWebViewController.h"

#include "web/KRHtmlToApp.h"

#include "uikit/support/Tint.h"

#include "base/Singleton.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/SwipeGestureRecognizer.h"

namespace {

// Set when a browser loads its page, cleared the first time a browser without title bar lays itself
// out: that one moves its page up into the bar's place once.
struct FirstLayout {
    bool pending = false;
};

// Returned by reference so callers set and clear the one flag, which belongs to the process, not
// to a single browser.
bool& firstLayoutPending()
{
    return base::Singleton<FirstLayout>::instance().pending;
}

// A missing picture gives an empty image, so building the screen goes on without it.
gfx::Image image(const std::string& name)
{
    auto found = gfx::Image::named(name);
    return found ? *found : gfx::Image();
}

constexpr double kStatusBar = 20;
constexpr double kTabAndNavigation = 67;

} // namespace

// Sits at the bar's left end until the caller moves it. One name yields two pictures: "x" loads
// "x.png" and, for the pressed state, "x_.png". The button keeps a copy of `action`, so that must
// not own the screen.
std::shared_ptr<ui::Button> KRVUIWebViewController::barButton(
    const char* name, const std::function<void()>& action)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, ui::Rect{0, 0, kBarHeight, kBarHeight});
    const std::string base = name;
    button->setBackgroundImage(image(base + ".png"));
    button->setBackgroundImage(image(base + "_.png"), ui::StateHighlighted);
    button->addTarget(ui::TouchUpInside, [action](ui::Control&) { action(); });
    return button;
}

// Both variants end at the same bottom edge, since the bar height added to the top is taken from
// the height. In a view 600 high the page ends at 600 when inNavigation() is false and at 553 (20
// + 600 - 67) when it is true.
ui::Rect KRVUIWebViewController::pageFrame(bool withBar)
{
    const ui::Rect bounds = view()->bounds();
    const double below = inNavigation() ? kTabAndNavigation : kStatusBar;
    if (withBar)
        return {0, kStatusBar + kBarHeight, bounds.width(), bounds.height() - kBarHeight - below};
    return {0, kStatusBar, bounds.width(), bounds.height() - below};
}

void KRVUIWebViewController::initSubView()
{
    const double w = view()->bounds().width();
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    // The screen holds the buttons and they hold these callbacks, so a strong pointer would form a
    // cycle; with the weak one a late tap does nothing.
    auto call = [weak](void (KRVUIWebViewController::*method)()) {
        return [weak, method] {
            if (auto self = std::dynamic_pointer_cast<KRVUIWebViewController>(weak.lock()))
                (self.get()->*method)();
        };
    };

    allSubView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, kStatusBar, w, kBarHeight});
    // Folding sets this view's height to 0; without clipping the buttons inside would stay
    // visible.
    allSubView_->setClipsToBounds(true);
    headView_ = std::make_shared<ui::View>(ui::Rect{0, inNavigation() ? -kStatusBar : 0, w, kBarHeight});
    allSubView_->addSubview(headView_);

    backBtn_ = barButton("hyper_link_title_back_ico", call(&KRVUIWebViewController::goBack));
    backBtn_->setHidden(true);
    closeBtn_ = barButton("hyper_link_title_close_ico", call(&KRVUIWebViewController::clickClose));
    closeBtn_->setHidden(inNavigation());
    // Being four bar heights narrower than the view and centred, the title leaves two on each
    // side: back and close left, refresh and more right.
    titleBtn_
        = ui::Button::make(ui::ButtonType::Custom, ui::Rect{kBarHeight, 0, w - 4 * kBarHeight, kBarHeight});
    titleBtn_->setCenter({w / 2, kBarHeight / 2});
    titleBtn_->titleLabel()->setFont(gfx::Font::systemFont(16));
    titleBtn_->setTitleColor(ui::Color::white(1));
    refreshBtn_ = barButton("hyper_link_title_refresh_ico", call(&KRVUIWebViewController::reloadButtonPush));
    refreshBtn_->setFrame({w - 2 * kBarHeight, 0, kBarHeight, kBarHeight});
    moreBtn_ = barButton("hyper_link_title_more_ico", [] {});
    moreBtn_->setFrame({w - kBarHeight, 0, kBarHeight, kBarHeight});
    for (const auto& button : {backBtn_, closeBtn_, titleBtn_, refreshBtn_, moreBtn_})
        headView_->addSubview(button);
    view()->addSubview(allSubView_);

    webView_ = std::make_shared<ui::WebView>(pageFrame(true));
    webView_->scalesPageToFit = true;
    webView_->setDelegate(std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this()));
    view()->addSubview(webView_);

    managerBtn_
        = ui::Button::make(ui::ButtonType::Custom, ui::Rect{15, view()->bounds().height() - 110, 44, 44});
    managerBtn_->setImage(image("tab_pv_更多操作.png"));
    managerBtn_->setHidden(!showBall_);
    view()->addSubview(managerBtn_);
}

void KRVUIWebViewController::setUpHUD()
{
    const ui::Rect bounds = view()->bounds();
    hudView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 16});
    hudView_->setCenter({bounds.width() / 2, bounds.height() / 2});
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 16, 16});
    icon->setImage(image("加载中-ICO.png"));
    auto label = std::make_shared<ui::Label>(ui::Rect{24, 0, 76, 16});
    label->setText("正加载中...");
    label->setFont(gfx::Font::systemFont(13));
    label->setTextColor(ui::Color::rgb(50, 55, 62));
    hudView_->addSubview(icon);
    hudView_->addSubview(label);
    view()->addSubview(hudView_);

    // As large as the view and added last, the cover lies over page and bar alike, so a tap
    // anywhere on it retries.
    failBtn_ = ui::Button::make(ui::ButtonType::Custom, bounds);
    failBtn_->setHidden(true);
    failBtn_->setBackgroundColor(ui::Color::white(1));
    auto failIcon
        = std::make_shared<ui::ImageView>(ui::Rect{bounds.width() / 2 - 30, bounds.height() * 0.4, 60, 40});
    failIcon->setImage(image("网络部正常-ICO.png"));
    auto failLabel = std::make_shared<ui::Label>(
        ui::Rect{bounds.width() / 2 - 35, failIcon->frame().maxY() + 15, 72, 16});
    failLabel->setText("轻点屏幕重试");
    failLabel->setFont(gfx::Font::systemFont(12));
    failLabel->setTextColor(ui::Color::rgb(50, 55, 62));
    failBtn_->addSubview(failIcon);
    failBtn_->addSubview(failLabel);
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    failBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::dynamic_pointer_cast<KRVUIWebViewController>(weak.lock()))
            self->failBtnClick();
    });
    view()->addSubview(failBtn_);
}

void KRVUIWebViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    // Order matters: the sign and cover must lie above the page, and all views must exist before
    // the load, whose end touches them.
    initSubView();
    setUpHUD();
    view()->setBackgroundColor(Tint::themeColorOrDefault());
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    for (auto direction : {ui::SwipeUp, ui::SwipeDown}) {
        auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([weak, direction](ui::GestureRecognizer&) {
            auto self = std::dynamic_pointer_cast<KRVUIWebViewController>(weak.lock());
            if (self)
                direction == ui::SwipeUp ? self->handleGrUp() : self->handleGrDown();
        });
        swipe->direction = direction;
        view()->addGestureRecognizer(swipe);
    }
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    loadWebPageWithString(webViewUrl_);
    firstLayoutPending() = true;
    loadCheck_ = base::RunLoop::main().schedule(kLoadCheck, false, [weak] {
        if (auto self = std::dynamic_pointer_cast<KRVUIWebViewController>(weak.lock()))
            self->showHUDView();
    });
}

void KRVUIWebViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    failBtn_->setHidden(true);
}

void KRVUIWebViewController::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
    // Read again here, so a setIsShowBall made after the view was built still counts.
    managerBtn_->setHidden(!showBall_);
    if (!showTitle_) {
        allSubView_->setHidden(true);
        // The page was laid out below a bar that is now hidden; the move gives it the frame of
        // pageFrame(false). Without the flag each return to this screen would push it up another
        // bar height.
        if (firstLayoutPending()) {
            ui::Rect frame = webView_->frame();
            webView_->setFrame(
                {frame.x(), frame.y() - kBarHeight, frame.width(), frame.height() + kBarHeight});
            firstLayoutPending() = false;
        }
    }
}

void KRVUIWebViewController::loadWebPageWithString(const std::string& url)
{
    webView_->loadRequest({url});
}

bool KRVUIWebViewController::shouldStartLoadWithRequest(
    ui::WebView& page, const ui::WebRequest& request, ui::WebViewNavigationType)
{
    auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    auto web = std::static_pointer_cast<ui::WebView>(page.shared_from_this());
    // The router's true means it took the address, while the web view expects true for loading,
    // hence the negation.
    return !KRHtmlToApp::isSupPVRuleWithUrlStr(request.url, self, web);
}

void KRVUIWebViewController::webViewDidFinishLoad(ui::WebView& page)
{
    // This also settles the pending check, which finds the sign hidden and leaves the cover down.
    // The cover is hidden too, for a page that finishes after the check has fired.
    hudView_->setHidden(true);
    failBtn_->setHidden(true);
    page.evaluateJavaScript(kBlankTargetScript);
    titleBtn_->setTitle(page.title());
    if (page.canGoBack()) {
        // Tested before the back button is shown: only its change from hidden slides the close
        // button aside, so further pages do not animate again.
        if (backBtn_->isHidden())
            ui::View::animate(0.5, [this] { closeBtn_->setFrame({36, 0, kBarHeight, kBarHeight}); });
        backBtn_->setHidden(false);
    } else {
        backBtn_->setHidden(true);
        ui::View::animate(0.5, [this] { closeBtn_->setFrame({0, 0, kBarHeight, kBarHeight}); });
    }
}

void KRVUIWebViewController::goBack()
{
    if (webView_->canGoBack())
        webView_->goBack();
    else
        backBtn_->setHidden(true);
}

void KRVUIWebViewController::clickClose()
{
    dismissViewController(true);
}

void KRVUIWebViewController::reloadButtonPush()
{
    webView_->reload();
}

void KRVUIWebViewController::handleGrUp()
{
    if (!showTitle_)
        return;
    // Both swipes set absolute frames, so repeating one changes nothing.
    ui::View::animate(0.5, [this] {
        allSubView_->setFrame({0, 0, view()->bounds().width(), 0});
        webView_->setFrame(pageFrame(false));
    });
}

void KRVUIWebViewController::handleGrDown()
{
    if (!showTitle_)
        return;
    ui::View::animate(0.5, [this] {
        allSubView_->setFrame({0, kStatusBar, view()->bounds().width(), kBarHeight});
        webView_->setFrame(pageFrame(true));
    });
}

// Despite its name this ends the loading sign: if it is still visible after the delay, the load
// has not finished and the retry cover replaces it.
void KRVUIWebViewController::showHUDView()
{
    if (hudView_->isHidden())
        return;
    hudView_->setHidden(true);
    failBtn_->setHidden(false);
}

void KRVUIWebViewController::failBtnClick()
{
    failBtn_->setHidden(true);
    // Needed for the new check: with the sign hidden, showHUDView would return at once and a
    // second failure would not bring the cover back.
    hudView_->setHidden(false);
    webView_->reload();
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    loadCheck_ = base::RunLoop::main().schedule(kLoadCheck, false, [weak] {
        if (auto self = std::dynamic_pointer_cast<KRVUIWebViewController>(weak.lock()))
            self->showHUDView();
    });
}
