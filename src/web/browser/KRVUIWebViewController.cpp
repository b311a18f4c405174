/*
 * Shows a web page under its own title bar, with a loading notice, a retry cover, sharing menus
 * and shop payments. viewDidLoad builds the views, starts the load and schedules one check; the
 * check swaps the notice for the retry cover unless webViewDidFinishLoad has hidden the notice
 * first. Navigations pass through shouldStartLoadWithRequest, which also notes a points payment
 * address. The answer to a payment alert turns such an address into an order and then a payment,
 * after which the page reloads. Button actions and timers hold the screen weakly and do nothing
 * once it is gone.
 */
#include "web/browser/KRVUIWebViewController.h"

#include "web/KRHtmlToApp.h"
#include "web/browser/Screenshot.h"
#include "web/browser/ShareMenu.h"
#include "web/browser/WebPageParts.h"
#include "web/payments/ShopOrders.h"
#include "web/site/KRVSuperPVWebVC.h"

#include "uikit/controls/Praise.h"
#include "uikit/support/Tint.h"

#include "core/util/BrintUtil.h"
#include "core/util/HudUtil.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Painter.h"
#include "gfx/Path.h"
#include "kits/ProgressHUD.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace {

using web::imageNamed;
using web::menuItems;

// Set when a browser loads its page, cleared the first time a browser without title bar lays itself
// out: that one moves its page up into the bar's place once.
struct FirstLayout {
    bool pending = false;
};

// One flag serves all browsers, not one per screen. It comes back as a reference because
// viewDidLoad sets it and viewDidAppear clears it through this call.
bool& firstLayoutPending()
{
    return base::Singleton<FirstLayout>::instance().pending;
}

constexpr double kTabAndNavigation = 67;

// The loading icon; a bundle without it gets a drawn ring with a gap, so the turning still shows.
gfx::Image loadingIcon()
{
    if (auto picture = gfx::Image::named(wire("加载中-ICO.png")))
        return *picture;
    // The canvas takes the screen's scale so the 16 by 16 ring is drawn at the screen's own
    // resolution.
    gfx::BitmapCanvas canvas({16, 16}, ui::Screen::main().scale());
    gfx::Painter& painter = canvas.painter();
    painter.setStrokeColor(ui::Color::rgb(50, 55, 62));
    painter.setLineWidth(2);
    painter.setLineCap(gfx::LineCap::Round);
    gfx::Path ring;
    // From 0 to 1.5 pi is 270 degrees, which leaves a quarter of the circle open. Radius 6 plus
    // half the line width reaches 7 from the centre at 8, so the stroke stays one unit inside the
    // canvas.
    ring.addArc({8, 8}, 6, 0, 1.5 * std::numbers::pi);
    painter.strokePath(ring);
    return canvas.image();
}

// The page takes the keys once the member clicks into it; Esc still goes back.
class BrowserPage : public ui::WebView {
public:
    BrowserPage(const ui::Rect& frame, std::function<void()> onEscape)
        : ui::WebView(frame)
        , onEscape_(std::move(onEscape))
    {
    }

    void keyPressed(ui::Key key) override
    {
        // Esc is kept from the web view while there is an action for it; with an empty action it
        // is passed on like any other key.
        if (key == ui::Key::Escape && onEscape_)
            onEscape_();
        else
            ui::WebView::keyPressed(key);
    }

private:
    // Made by call(), so it holds the browser weakly. The browser owns this page, and a strong
    // reference back would keep both alive for good.
    std::function<void()> onEscape_;
};

// The browsers that exist: one shown under another keeps the dark HUD when the other goes. Main thread
// only, as screens are.
int& liveBrowsers()
{
    static int count = 0;
    return count;
}

} // namespace

KRVUIWebViewController::KRVUIWebViewController(KRVUIWebParams params)
    : params_(std::move(params))
{
    // Counts from construction, not from showing, and is paired with the decrement in the
    // destructor.
    ++liveBrowsers();
}

KRVUIWebViewController::~KRVUIWebViewController()
{
    // The screens without a browser show the HUD in the client's custom colours.
    if (--liveBrowsers() == 0)
        kits::ProgressHUD::setDefaultStyle(kits::ProgressHUD::Style::Custom);
}

// Turns a method into an action that a button or the page can keep. It locks the screen when it
// runs and does nothing if the screen is gone. The screen must already be owned by a shared_ptr,
// so call this from viewDidLoad on, not from the constructor.
std::function<void()> KRVUIWebViewController::call(void (KRVUIWebViewController::*method)())
{
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    return [weak, method] {
        if (auto self = std::dynamic_pointer_cast<KRVUIWebViewController>(weak.lock()))
            (self.get()->*method)();
    };
}

// One name gives two pictures: "hyper_link_title_more_ico" loads "hyper_link_title_more_ico.png"
// and, while pressed, "hyper_link_title_more_ico_.png". The caller sets the position, as the frame
// starts at the left edge.
std::shared_ptr<ui::Button> KRVUIWebViewController::barButton(
    const char* name, const std::function<void()>& action)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, ui::Rect{0, 0, kBarHeight, kBarHeight});
    button->setBackgroundImage(imageNamed(std::string(name) + ".png"));
    button->setBackgroundImage(imageNamed(std::string(name) + "_.png"), ui::StateHighlighted);
    button->addTarget(ui::TouchUpInside, [action](ui::Control&) { action(); });
    return button;
}

// The bar moves the top down by kBarHeight and takes the same from the height, so the lower edge
// is equal in both forms. In a navigation stack a view 600 high without the bar gives a page 533
// high; outside a stack the page ends at the view's lower edge.
ui::Rect KRVUIWebViewController::pageFrame(bool withBar)
{
    const ui::Rect bounds = view()->bounds();
    const double below = inNavigation() ? kTabAndNavigation : web::kStatusBarHeight;
    if (withBar)
        return {0, web::kStatusBarHeight + kBarHeight, bounds.width(), bounds.height() - kBarHeight - below};
    return {0, web::kStatusBarHeight, bounds.width(), bounds.height() - below};
}

// Views added later lie above earlier ones: the bar, then the page, then the floating button,
// which has to stay above the page to be seen and clicked. setUpHUD adds its views above these.
void KRVUIWebViewController::initSubView()
{
    const double w = view()->bounds().width();

    allSubView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, web::kStatusBarHeight, w, kBarHeight});
    // handleGrUp hides the bar by shrinking this view to height 0. Without clipping the buttons
    // would still be drawn over the page.
    allSubView_->setClipsToBounds(true);
    // Under the status bar, in a navigation stack too: the stack hides its own bar for this one.
    headView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, kBarHeight});
    allSubView_->addSubview(headView_);

    // Back is always there: through the page's history, then out of the browser. Close, beside it, leaves
    // at once once the page has a history.
    backBtn_ = barButton("hyper_link_title_back_ico", call(&KRVUIWebViewController::goBack));
    backBtn_->accessibilityIdentifier = "web-back";
    closeBtn_ = barButton("hyper_link_title_close_ico", call(&KRVUIWebViewController::clickClose));
    closeBtn_->accessibilityIdentifier = "web-close";
    closeBtn_->setFrame({kBarHeight, 0, kBarHeight, kBarHeight});
    // Hidden until a load finishes with a history behind it; before that, Back leaves the browser
    // just as Close would.
    closeBtn_->setHidden(true);
    titleBtn_
        = ui::Button::make(ui::ButtonType::Custom, ui::Rect{kBarHeight, 0, w - 4 * kBarHeight, kBarHeight});
    // The title is four button widths narrower than the bar, so centring it leaves room for two
    // buttons on each side: Back and Close on the left, refresh and more on the right.
    titleBtn_->setCenter({w / 2, kBarHeight / 2});
    titleBtn_->titleLabel()->setFont(gfx::Font::systemFont(16));
    titleBtn_->setTitleColor(ui::Color::white(1));
    titleBtn_->accessibilityIdentifier = "page-title";
    refreshBtn_ = barButton("hyper_link_title_refresh_ico", call(&KRVUIWebViewController::reloadButtonPush));
    refreshBtn_->setFrame({w - 2 * kBarHeight, 0, kBarHeight, kBarHeight});
    moreBtn_ = barButton("hyper_link_title_more_ico", call(&KRVUIWebViewController::clickMore));
    moreBtn_->setFrame({w - kBarHeight, 0, kBarHeight, kBarHeight});
    for (const auto& button : {backBtn_, closeBtn_, titleBtn_, refreshBtn_, moreBtn_})
        headView_->addSubview(button);
    // Needs allSubView_, which the input field and the cancel button are added to beside
    // headView_, so that toInputModel can swap them for it.
    initInputView();
    view()->addSubview(allSubView_);

    // The page starts below the bar even if this browser shows none; viewDidAppear then moves it
    // up.
    webView_ = std::make_shared<BrowserPage>(pageFrame(true), call(&KRVUIWebViewController::goBack));
    webView_->scalesPageToFit = true;
    webView_->setShowsVerticalScrollIndicator(false);
    webView_->setShowsHorizontalScrollIndicator(false);
    webView_->setDelegate(std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this()));
    view()->addSubview(webView_);

    // In a view 700 high the button runs from 590 to 634, which leaves 66 units beneath it.
    managerBtn_ = web::floatingMenuButton({15, view()->bounds().height() - 110, 44, 44});
    managerBtn_->setHidden(!params_.showBall);
    managerBtn_->addTarget(ui::TouchUpInside,
        [action = call(&KRVUIWebViewController::clickedKrvManagerBtn)](ui::Control&) { action(); });
    view()->addSubview(managerBtn_);
}

// Builds the address field with its clear and cancel buttons. Both the field's container and the
// cancel button start hidden; toInputModel shows them in place of the title bar's buttons.
void KRVUIWebViewController::initInputView()
{
    const double w = view()->bounds().width();
    inputView_ = std::make_shared<ui::View>(ui::Rect{8, 0, w - 64, kBarHeight});
    inputView_->setBackgroundColor(ui::Color::clear());
    inputView_->setCornerRadius(5);
    inputView_->setClipsToBounds(true);
    inputView_->setHidden(true);
    urlField_ = std::make_shared<ui::TextField>(ui::Rect{8, 3, w - 104, 26});
    urlField_->setPlaceholder(localized("输入网址"));
    urlField_->textColor = ui::Color::rgb(255, 0, 0);
    inputView_->addSubview(urlField_);
    // The field ends at w - 96 inside a container w - 64 wide, which leaves 32 units for this
    // button.
    clearBtn_ = ui::Button::make(
        ui::ButtonType::Custom, ui::Rect{urlField_->frame().maxX(), 0, kBarHeight, kBarHeight});
    clearBtn_->setBackgroundImage(imageNamed(wire("停止.png")));
    clearBtn_->setBackgroundImage(imageNamed(wire("停止-点击.png")), ui::StateHighlighted);
    clearBtn_->addTarget(ui::TouchUpInside,
        [action = call(&KRVUIWebViewController::clearInputField)](ui::Control&) { action(); });
    inputView_->addSubview(clearBtn_);
    allSubView_->addSubview(inputView_);

    cancelBtn_
        = ui::Button::make(ui::ButtonType::Custom, ui::Rect{inputView_->frame().maxX(), 0, 64, kBarHeight});
    cancelBtn_->setTitle(localized("取消"));
    cancelBtn_->titleLabel()->setFont(gfx::Font::systemFont(18));
    cancelBtn_->setTitleColor(ui::Color::white(0.5));
    cancelBtn_->setHidden(true);
    cancelBtn_->addTarget(ui::TouchUpInside,
        [action = call(&KRVUIWebViewController::toNormalModel)](ui::Control&) { action(); });
    allSubView_->addSubview(cancelBtn_);
}

// Builds the two states a page without a finished load can show: the turning icon with its text,
// and the retry cover. The notice starts visible and the cover hidden; showHUDView and
// failBtnClick switch between them.
void KRVUIWebViewController::setUpHUD()
{
    const ui::Rect bounds = view()->bounds();
    hudView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 16});
    hudView_->setCenter({bounds.width() / 2, bounds.height() / 2});
    btnHUD_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 16, 16});
    btnHUD_->setImage(loadingIcon());
    // The 16 wide icon, a gap of 8 and this 76 wide label fill the notice's 100 units, so centring
    // hudView_ centres both together.
    auto label = std::make_shared<ui::Label>(ui::Rect{24, 0, 76, 16});
    label->setText(localized("正加载中..."));
    label->setFont(gfx::Font::systemFont(13));
    label->setTextColor(ui::Color::rgb(50, 55, 62));
    hudView_->addSubview(btnHUD_);
    hudView_->addSubview(label);
    view()->addSubview(hudView_);

    // Takes the whole view and is added last, so while it shows it covers the page and the bar,
    // and a click anywhere on it retries.
    failBtn_ = ui::Button::make(ui::ButtonType::Custom, bounds);
    failBtn_->setHidden(true);
    failBtn_->setBackgroundColor(ui::Color::white(1));
    auto failIcon
        = std::make_shared<ui::ImageView>(ui::Rect{bounds.width() / 2 - 30, bounds.height() * 0.4, 60, 40});
    failIcon->setImage(imageNamed(wire("网络部正常-ICO.png")));
    auto failLabel = std::make_shared<ui::Label>(
        ui::Rect{bounds.width() / 2 - 35, failIcon->frame().maxY() + 15, 72, 16});
    failLabel->setText(localized("轻点屏幕重试"));
    failLabel->setFont(gfx::Font::systemFont(12));
    failLabel->setTextColor(ui::Color::rgb(50, 55, 62));
    failBtn_->addSubview(failIcon);
    failBtn_->addSubview(failLabel);
    failBtn_->addTarget(ui::TouchUpInside,
        [action = call(&KRVUIWebViewController::failBtnClick)](ui::Control&) { action(); });
    view()->addSubview(failBtn_);
}

// The views must exist before the load starts, because the page's callbacks use the notice, the
// retry cover and the title buttons without checking them.
void KRVUIWebViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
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
    // A swipe in from the left edge goes back, as on every pushed screen: through the page's history
    // first, as the back button does (the stack's own swipe does not reach under the page).
    auto edge
        = std::make_shared<ui::ScreenEdgePanGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
              auto self = std::dynamic_pointer_cast<KRVUIWebViewController>(weak.lock());
              // Acts once, when the drag ends, and not if the screen has left its window
              // meanwhile.
              if (!self || recognizer.state() != ui::GestureState::Ended || !self->view()->window())
                  return;
              auto& pan = static_cast<ui::ScreenEdgePanGestureRecognizer&>(recognizer);
              // On a view 390 wide the drag has to cover more than 130 units; a shorter one leaves
              // the page where it is.
              if (pan.translationInView(self->view().get()).x > self->view()->bounds().width() / 3)
                  self->goBack();
          });
    edge->edges = ui::EdgeLeft;
    view()->addGestureRecognizer(edge);
    // The browser draws its own title bar, so the stack's bar would be a second one above it.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    loadWebPageWithString(params_.webViewUrl);
    firstLayoutPending() = true;
    // Runs once. If the notice is still showing when kLoadCheck has passed, the retry cover takes
    // its place; after a finished load showHUDView returns at once.
    loadCheck_ = base::RunLoop::main().schedule(kLoadCheck, false, [weak] {
        if (auto self = std::dynamic_pointer_cast<KRVUIWebViewController>(weak.lock()))
            self->showHUDView();
    });
}

void KRVUIWebViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    failBtn_->setHidden(true);
    // Set at each appearance, as the counterpart of the destructor, which puts the Custom style
    // back when the last browser goes.
    kits::ProgressHUD::setDefaultStyle(kits::ProgressHUD::Style::Dark);
}

void KRVUIWebViewController::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
    managerBtn_->setHidden(!params_.showBall);
    if (!params_.showTitle) {
        allSubView_->setHidden(true);
        // The screen can appear many times, and each pass here would lift the page by another
        // kBarHeight; the flag lets it happen once. The height grows by the same amount, so the
        // lower edge stays in place.
        if (firstLayoutPending()) {
            ui::Rect frame = webView_->frame();
            webView_->setFrame(
                {frame.x(), frame.y() - kBarHeight, frame.width(), frame.height() + kBarHeight});
            firstLayoutPending() = false;
        }
    }
    // Must be set before updateSpin, which reads it to decide whether the icon turns.
    onScreen_ = true;
    updateSpin();
    // Esc goes back until the member clicks into the page, and after too (the page passes it on).
    if (!ui::Responder::currentFirstResponder())
        becomeFirstResponder();
}

// Hears Esc while the screen itself has the keys; once the page has them, BrowserPage calls the
// same goBack.
void KRVUIWebViewController::keyPressed(ui::Key key)
{
    if (key == ui::Key::Escape)
        goBack();
}

// True when there is a screen below to go back to. A stack of A and this browser gives true; the
// browser as the first screen gives false, even with others pushed above it.
bool KRVUIWebViewController::isPushedOnAStack() const
{
    auto navigation = navigationController();
    return navigation && navigation->viewControllers().size() > 1
        && navigation->viewControllers().front().get() != this;
}

void KRVUIWebViewController::viewDidDisappear(bool animated)
{
    KRViewController::viewDidDisappear(animated);
    // Stops the repeating timer while the screen is covered or gone; viewDidAppear starts it again
    // if the notice still shows.
    onScreen_ = false;
    updateSpin();
}

// Starts or stops the icon's timer to match what is on screen. Call it after each change to
// onScreen_ or to the notice's visibility; calling it twice is harmless, as a running timer is
// left alone.
void KRVUIWebViewController::updateSpin()
{
    if (!onScreen_ || hudView_->isHidden()) {
        spin_.invalidate();
        return;
    }
    if (spin_.isValid())
        return;
    // One full turn a second, carried on from wherever the icon stands.
    const double start = base::RunLoop::main().now();
    // A rotation keeps the cosine in a and the sine in b, so atan2 gives back the angle the icon
    // stopped at, and the turn goes on without a jump.
    const double from = std::atan2(btnHUD_->transform().b, btnHUD_->transform().a);
    std::weak_ptr<ui::ImageView> icon = btnHUD_;
    spin_ = base::RunLoop::main().schedule(kSpinTick, true, [icon, start, from] {
        if (auto shown = icon.lock()) {
            const double turns = base::RunLoop::main().now() - start;
            // The fraction of the elapsed seconds is the part of a turn: after 2.25 seconds it is
            // 0.25, a quarter turn past the starting angle. The angle comes from the clock, so a
            // late tick does not slow the turning.
            shown->setTransform(
                gfx::AffineTransform::rotation(from + 2 * std::numbers::pi * (turns - std::floor(turns))));
        }
    });
}

void KRVUIWebViewController::loadWebPageWithString(const std::string& url)
{
    webView_->loadRequest({url});
}

// The page loads an address itself unless the router has taken it. filterUrl sees the address in
// both cases, so a payment address is noted even when the load is refused.
bool KRVUIWebViewController::shouldStartLoadWithRequest(
    ui::WebView& page, const ui::WebRequest& request, ui::WebViewNavigationType, const ui::WebFrame& asking)
{
    const bool handled = web::routerHandles(request.url, *this, page, asking);
    filterUrl(request.url, asking);
    return !handled;
}

void KRVUIWebViewController::webViewDidFinishLoad(ui::WebView& page)
{
    // Hiding the notice is also what tells a pending load check that the page arrived. It comes
    // before updateSpin, which reads it and stops the timer.
    hudView_->setHidden(true);
    failBtn_->setHidden(true);
    updateSpin();
    // Run after each finished load, because a new document keeps nothing of a script that ran in
    // the previous one.
    page.evaluateJavaScript(kBlankTargetScript);
    titleBtn_->setTitle(page.title());
    closeBtn_->setHidden(!page.canGoBack());
}

// Shared by the back button, Esc, the edge swipe and the floating menu, so they all walk through
// the page's history before the browser closes.
void KRVUIWebViewController::goBack()
{
    if (webView_->canGoBack())
        webView_->goBack();
    else
        clickClose();
}

void KRVUIWebViewController::clickClose()
{
    view()->endEditing(true);
    if (isPushedOnAStack()) {
        auto navigation = navigationController();
        // With another screen on top, popping would remove that one instead of the browser, so
        // nothing is popped.
        if (navigation->topViewController().get() == this)
            navigation->popViewController(true);
    } else {
        // Reached when the browser is in no stack or is the first screen of one, where there is
        // nothing to pop back to.
        dismissViewController(true);
    }
}

void KRVUIWebViewController::reloadButtonPush()
{
    webView_->reload();
}

// Folds the title bar away and gives its room to the page. A browser without a title bar is left
// alone, since its page already fills that room.
void KRVUIWebViewController::handleGrUp()
{
    if (!params_.showTitle)
        return;
    ui::View::animate(0.5, [this] {
        allSubView_->setFrame({0, 0, view()->bounds().width(), 0});
        webView_->setFrame(pageFrame(false));
    });
}

// Puts back the frames that initSubView set. Both swipes set absolute frames, so repeating one
// changes nothing further.
void KRVUIWebViewController::handleGrDown()
{
    if (!params_.showTitle)
        return;
    ui::View::animate(0.5, [this] {
        allSubView_->setFrame({0, web::kStatusBarHeight, view()->bounds().width(), kBarHeight});
        webView_->setFrame(pageFrame(true));
    });
}

// Replaces the loading notice with the retry cover; it shows no notice itself. A notice already
// hidden means that a load finished in time, and the cover must stay away.
void KRVUIWebViewController::showHUDView()
{
    if (hudView_->isHidden())
        return;
    hudView_->setHidden(true);
    failBtn_->setHidden(false);
    updateSpin();
}

// Goes back to the loading notice and tries again. The notice is shown before updateSpin, which
// would otherwise find it hidden and leave the icon still.
void KRVUIWebViewController::failBtnClick()
{
    failBtn_->setHidden(true);
    hudView_->setHidden(false);
    updateSpin();
    webView_->reload();
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    // The first check ran once and is spent, so each retry schedules its own; without it a second
    // failure would leave the notice turning.
    loadCheck_ = base::RunLoop::main().schedule(kLoadCheck, false, [weak] {
        if (auto self = std::dynamic_pointer_cast<KRVUIWebViewController>(weak.lock()))
            self->showHUDView();
    });
}

// Swaps the title bar's buttons for the address field, filled with the page's current address, or
// empty when the page has no request yet.
void KRVUIWebViewController::toInputModel()
{
    const auto request = webView_->request();
    urlField_->setText(request ? request->url : std::string());
    ui::View::animate(1, [this] {
        headView_->setHidden(true);
        inputView_->setHidden(false);
        cancelBtn_->setHidden(false);
    });
}

// The reverse of toInputModel. The typed text stays in the hidden field, but the next toInputModel
// overwrites it.
void KRVUIWebViewController::toNormalModel()
{
    ui::View::animate(1, [this] {
        headView_->setHidden(false);
        inputView_->setHidden(true);
        cancelBtn_->setHidden(true);
    });
}

void KRVUIWebViewController::clearInputField()
{
    urlField_->setText("");
}

// The chosen title comes back through krvPostManagerView to menuSelected, which compares wording.
// A title changed or added here needs a matching branch there, or choosing it does nothing.
void KRVUIWebViewController::clickMore()
{
    auto menu = std::make_shared<KRVPostManagerView>(
        menuItems({{textKey("分享"), wire("分享")}, {textKey("复制链接"), wire("复制链接")},
            {textKey("浏览器打开"), wire("在浏览器打开")}, {textKey("截图分享"), wire("截图")}}),
        35, std::dynamic_pointer_cast<KRVPostManagerViewDelegate>(shared_from_this()));
    menu->show();
}

// The floating button's menu has more entries, but its choices end in menuSelected too. It says
// "复制网址" where the other menu says "复制链接"; both copy the address.
void KRVUIWebViewController::clickedKrvManagerBtn()
{
    auto menu = std::make_shared<TabPostManagerView>(
        menuItems({{textKey("分享"), wire("分享")}, {textKey("截图分享"), wire("截图")}, {textKey("后退"), wire("tab_pv_后退")},
            {textKey("刷新"), wire("tab_pv_刷新")}, {textKey("复制网址"), wire("tab_pv_复制链接")},
            {textKey("浏览器打开"), wire("tab_pv_浏览器打开")}}),
        std::dynamic_pointer_cast<TabPostManagerViewDelegate>(shared_from_this()));
    const ui::Rect button = managerBtn_->frame();
    const ui::Size size = menu->viewFrame.size;
    // Places the menu above the button with a gap of 10: for a button at 500 and a menu 200 high
    // it runs from 290 to 490. The frame has to be set before the menu is shown.
    menu->viewFrame = {button.x(), button.y() - 10 - size.height, size.width, size.height};
    menu->show();
}

void KRVUIWebViewController::krvPostManagerView(KRVPostManagerView&, const std::string& selectedButtonTitle)
{
    menuSelected(selectedButtonTitle);
}

void KRVUIWebViewController::tabPostManagerView(TabPostManagerView&, const std::string& selectedButtonTitle)
{
    menuSelected(selectedButtonTitle);
}

// The page's address after stringRemoveToken. Sharing, copying and opening in the outside browser
// all take the address from here, so none of them passes on the raw one.
std::string KRVUIWebViewController::tokenFreeAddress() const
{
    const auto request = webView_->request();
    return KRVSuperPVWebVC::stringRemoveToken(request ? request->url : std::string());
}

// Carries out a choice from either menu. The titles are compared in the current language, so each
// branch must use the same text key as the menu entry; an unknown title does nothing.
void KRVUIWebViewController::menuSelected(const std::string& title)
{
    if (title == localized("分享")) {
        const std::string address = tokenFreeAddress();
        // The address goes out twice, as the link and as the text that describes it; the empty
        // fourth argument means no picture is attached.
        shareWithUrl(address, titleBtn_->currentTitle(), address, {}, webView_);
    } else if (title == localized("截图分享")) {
        shareScreenshot();
    } else if (title == localized("浏览器打开")) {
        ui::Application::shared().openURL(tokenFreeAddress());
    } else if (title == localized("复制链接") || title == localized("复制网址")) {
        ui::Pasteboard::general().setString(tokenFreeAddress());
        HudUtil::showTextDialog(localized("复制网址成功!"), webView_, 1);
    } else if (title == localized("后退")) {
        goBack();
    } else if (title == localized("刷新")) {
        webView_->reload();
    }
}

void KRVUIWebViewController::shareScreenshot()
{
    // Taken here, on the main loop, because it draws the live view; the background task works on
    // the finished picture.
    gfx::Image shot = imageWithscreenShot();
    std::weak_ptr<ui::View> page = webView_;
    // Encoding a whole screen is too slow for the main loop.
    encoding_ = base::BackgroundQueue::shared().run(
        [shot] {
            // PNG is tried first and JPEG at full quality if that gives nothing. If both fail the
            // result is an empty string, which shareWithUrl treats as having no picture.
            std::optional<std::string> data = shot.pngData();
            if (!data || data->empty())
                data = shot.jpegData(1.0);
            return data.value_or(std::string());
        },
        [page](std::string data) {
            if (auto view = page.lock())
                shareWithUrl({}, {}, {}, data, view, kits::ShareContent::MediaType::Image);
        });
}

gfx::Image KRVUIWebViewController::imageWithscreenShot()
{
    return web::saveScreenshot(*view());
}

// Fills one share from either kind of source: the menu gives an address and a title, the
// screenshot gives picture data and leaves the texts empty.
void KRVUIWebViewController::shareWithUrl(const std::string& url, const std::string& title,
    const std::string& content, const std::string& imageData, const std::shared_ptr<ui::View>& view,
    kits::ShareContent::MediaType type)
{
    kits::ShareContent share;
    // The picture's fields stay unset without data, so an address share does not announce a
    // picture it lacks.
    if (!imageData.empty()) {
        share.imageData = imageData;
        share.imageName = "share.jpg";
        share.imageType = "jpg";
    }
    // The shared text's fixed wording, as the share targets receive it.
    share.content = content.empty() ? std::string(wire("描述")) : wire("描述//") + content;
    share.title = title;
    share.url = url;
    share.mediaType = type;

    showShareSheet(
        view, std::move(share), localized("分享话题"), true, &KRVUIWebViewController::viewOnWillDisplay);
}

void KRVUIWebViewController::showShareSheet(const std::shared_ptr<ui::View>& view, kits::ShareContent share,
    const std::string& title, bool allowCallback,
    std::function<void(ui::ViewController&, kits::Sharing::Service)> viewOnWillDisplay)
{
    // Starts from the menu options the bridge's sharing uses as well and replaces three of them
    // for this share.
    kits::ShareOptions options = web::shareMenuOptions();
    options.title = title;
    options.allowCallback = allowCallback;
    options.viewOnWillDisplay = std::move(viewOnWillDisplay);

    using Service = kits::Sharing::Service;
    // The callback can outlive the page, so it keeps a weak reference and looks for the page again
    // when the result arrives.
    std::weak_ptr<ui::View> anchor = view;
    kits::ShareSheet::shared().show(view, web::shareMenuServices(), std::move(share), std::move(options),
        [anchor](Service, kits::ShareSheet::State state, const std::string& error) {
            // The toast shows on the page that shared, while it is still there.
            auto page = anchor.lock();
            // Other states, a cancel among them, show no toast.
            if (state == kits::ShareSheet::State::Success)
                HudUtil::showTextDialog(localized("分享成功"), page, 1);
            else if (state == kits::ShareSheet::State::Fail)
                HudUtil::showTextDialog(localized("分享失败") + ":" + error, page, 1);
        });
}

// Gives the share editor a title view and buttons in one matching grey before it is shown. The
// label takes the title view's full bounds so that its centred text sits in the middle.
void KRVUIWebViewController::viewOnWillDisplay(ui::ViewController& editScreen, kits::Sharing::Service)
{
    auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 40});
    titleView->setBackgroundColor(ui::Color::rgb(247, 247, 248));
    auto label = std::make_shared<ui::Label>(titleView->bounds());
    label->setText(localized("分享话题"));
    label->setFont(gfx::Font::systemFont(17));
    label->setTextColor(ui::Color::rgb(87, 95, 103));
    label->setTextAlignment(gfx::TextAlignment::Center);
    titleView->addSubview(label);
    editScreen.navigationItem().setTitleView(titleView);
    web::tintShareEditorButtons(editScreen, ui::Color::rgb(87, 95, 103));
}

// ---- Shop payments ----------------------------------------------------------------------------

void KRVUIWebViewController::filterUrl(const std::string& url, const ui::WebFrame& asking)
{
    // Only the community site's pages may spend the member's balance.
    if (base::startsWith(url, web::kPointsPayHead) && KRHtmlToApp::isSitePage(webView_, asking))
        KRHtmlToApp::sharedKRHtmlToApp().setUrlStr(url);
}

void KRVUIWebViewController::clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex)
{
    // Alerts with other tags are not about payments and are ignored here.
    if (alertView.tag() != web::kExchangeAlertTag && alertView.tag() != web::kPointsPayAlertTag)
        return;
    auto* purchase = dynamic_cast<web::PurchaseAlert*>(&alertView);
    // A PurchaseAlert carries its own address; any other alert falls back on the one filterUrl
    // stored in the shared instance. It is read now, before the post, so an address stored in the
    // meantime cannot take the place of the one the member answered.
    const std::string address = purchase ? purchase->address() : KRHtmlToApp::sharedKRHtmlToApp().urlStr();
    // Answered once the alert is gone, so what it shows is not shown in the alert's window.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    base::post([weak, address, buttonIndex] {
        auto self = std::dynamic_pointer_cast<KRVUIWebViewController>(weak.lock());
        if (!self)
            return;
        // Index 1 is the button that pays; any other answer is reported as a payment not made.
        if (buttonIndex != 1)
            kits::ProgressHUD::showInfoWithStatus(localized("支付失败"));
        else
            self->payJifen(address);
    });
}

// Decodes the address before looking at its head, since an encoded head would not match. An
// address that cannot be decoded becomes empty, matches neither head and ends here without a
// notice.
void KRVUIWebViewController::payJifen(const std::string& address)
{
    const std::string decoded = base::percentDecode(address).value_or(std::string());
    if (base::startsWith(decoded, web::kPointsPayHead))
        getResultStr(decoded, web::kPointsPayHead);
    else if (base::startsWith(decoded, web::kExchangeHead))
        getResultStr(decoded, web::kExchangeHead);
}

// Reads the purchase from the JSON after the head and passes it on as an order. After a head of 10
// characters and its separator the JSON starts at index 11.
void KRVUIWebViewController::getResultStr(const std::string& address, std::string_view head)
{
    // One separator character follows the head.
    const size_t start = head.size() + 1;
    // substr throws when the start lies past the end, so an address that stops right after its
    // head is caught by the comparison and treated like unreadable JSON.
    std::optional<base::Json> purchase
        = start <= address.size() ? base::parseJson(std::string_view(address).substr(start)) : std::nullopt;
    // Valid JSON that is a list or a bare number is turned away too, because the steps below look
    // fields up by name.
    if (!purchase || !purchase->is_object()) {
        kits::ProgressHUD::showErrorWithStatus(localized("网络有误,请重试"));
        return;
    }
    // payJifen passes one of two heads, so whatever is not the points head counts as an exchange.
    const web::PurchaseHead kind
        = head == web::kPointsPayHead ? web::PurchaseHead::PointsPay : web::PurchaseHead::Exchange;
    // The purchase goes along beside the order text made from it, because payWithResult still
    // needs its "uid" and "token".
    payWithResult(web::orderText(web::browserOrderRecord(*purchase, kind)),
        web::purchaseText(*purchase, "action"), *purchase);
}

namespace {

// The shared HUD shows the service's words, as it wrote them, in any language.
void markServiceWords()
{
    // Call this after the HUD has been given its message, as it marks the label of the shared HUD;
    // without a shared HUD it does nothing.
    if (auto hud = kits::ProgressHUD::sharedHUD())
        hud->label()->accessibilityIdentifier = Praise::kWrittenRole;
}

} // namespace

// Pays in two requests: the first creates the order, and its reply holds the record that the
// second one pays. Each stage that cannot go on shows a notice and stops, so no payment is sent
// without an order to pay.
void KRVUIWebViewController::payWithResult(
    const std::string& record, const std::string& action, const base::Json& dic)
{
    // A record that gives no field ends the purchase before anything is sent.
    const std::optional<std::string> field = web::orderField(record);
    if (!field) {
        kits::ProgressHUD::showInfoWithStatus(localized("交易失败"));
        return;
    }
    base::Json parameters = {{"data", *field}, {"s_id", BrintUtil::getSessionIdStr()}};
    // Copied only when the page gave them, so a missing key stays out of the request instead of
    // going out empty.
    for (const char* key : {"uid", "token"}) {
        if (base::has(dic, key))
            parameters[key] = web::purchaseText(dic, key);
    }
    // The token is read now and kept by value, because dic is a reference to the caller's purchase
    // and may be gone when the reply arrives.
    ActionRequest::send(requestScope(), web::CreateShopOrder{parameters},
        [this, action, token = base::optionalString(dic, "token")](const ActionResult<base::Json>& result) {
            // A failed connection is reported at this stage, where no payment has been asked for
            // yet.
            if (result.error()) {
                kits::ProgressHUD::showInfoWithStatus(localized("交易失败"));
                return;
            }
            // A body that is no reply reads as a refusal without text.
            const web::PaymentStep step
                = web::paymentStep(result.isDone() ? result.data() : base::Json(), action);
            // A refusal shows the service's own message and marks it as such; the other failures
            // here use the app's wording.
            if (step.kind == web::PaymentStep::Refused) {
                kits::ProgressHUD::showInfoWithStatus(step.message);
                markServiceWords();
                return;
            }
            // Only a Pay step has a record to pay. Any other kind, or a record that gives no
            // field, leaves this empty and ends in the failure notice below.
            const std::optional<std::string> payment = step.kind == web::PaymentStep::Pay
                ? web::orderField(web::orderText(step.record))
                : std::nullopt;
            if (!payment) {
                kits::ProgressHUD::showInfoWithStatus(localized("交易失败"));
                return;
            }
            base::Json fields = {{"data", *payment}, {"s_id", BrintUtil::getSessionIdStr()}};
            // The second request takes its uid from the service's reply, while the token is still
            // the page's own; either is left out when missing.
            if (step.uid)
                fields["uid"] = *step.uid;
            if (token)
                fields["token"] = *token;
            ActionRequest::send(requestScope(), web::PayShopOrder{fields},
                [this](const ActionResult<web::PayShopOrder::Outcome>& result) {
                    // A lost connection says nothing.
                    if (result.error())
                        return;
                    // A payment made says so as a success, not as a notice.
                    if (result.data().paid)
                        kits::ProgressHUD::showSuccessWithStatus(result.data().message);
                    else
                        kits::ProgressHUD::showInfoWithStatus(result.data().message);
                    // Both outcomes show the service's text, so one call after the branch marks
                    // either.
                    markServiceWords();
                    // Reloads whether or not the payment was made, so the page can show what the
                    // service holds now.
                    webView_->reload();
                });
        });
}
