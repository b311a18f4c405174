/*
 * Shows payment pages in a window over the lower two thirds of the screen, with a dimming veil
 * laid on the app's main window behind it. Showing a sheet replaces the veil and wraps the sheet
 * in a new navigation controller; hiding fades both and empties that controller after the fade.
 * The identity of nav_ ties the delayed clean-up to its own payment. Another pair of calls fades
 * the window out and back while nav_ keeps its pages.
 */
#include "wallet/public/HNPTradeWindow.h"

#include "core/util/QLLocalizable.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Screen.h"

namespace {

constexpr double kDimmed = 0.6;
constexpr double kVeilFade = 0.1;
constexpr double kWindowFade = 0.25;

ui::Rect screenBounds()
{
    return ui::Screen::main().bounds();
}

} // namespace

std::shared_ptr<HNPTradeWindow> HNPTradeWindow::shareWindow()
{
    return base::Singleton<HNPTradeWindow>::shared();
}

void HNPTradeWindow::load()
{
    base::after(kMakeDelay, [] { shareWindow(); });
}

// The top lies at 33% of the screen but the height is the whole screen's, so the window runs past
// the bottom edge: at 800 points it spans 264 to 1064, and the 536 that show are what
// getWindowHeight() gives.
HNPTradeWindow::HNPTradeWindow()
    : ui::Window({0, screenBounds().height() * 0.33, screenBounds().width(), screenBounds().height()})
    , keyWD_(ui::Application::shared().keyWindow())
{
    setWindowLevel(kLevel);
    setAlpha(1);
    setBackgroundColor(ui::Color::clear());
}

double HNPTradeWindow::getWindowHeight()
{
    return screenBounds().height() * 0.67;
}

void HNPTradeWindow::showWithVc(const std::shared_ptr<ui::ViewController>& sheet)
{
    shareWindow()->showWithVcInstance(sheet);
}

void HNPTradeWindow::hide()
{
    shareWindow()->hideInstance();
}

void HNPTradeWindow::showWithVcInstance(const std::shared_ptr<ui::ViewController>& sheet)
{
    if (!sheet) {
        ui::AlertView::make("", QLLocalizable::localizedString("请设置要显示的控制器"), {},
            QLLocalizable::localizedString("确定"))
            ->show();
        return;
    }
    tradeVC_ = sheet;
    // bgView_ is weak and the superview keeps the veil alive, so an earlier veil must be taken out
    // before the pointer moves on, or it would go on dimming the screen.
    if (auto old = bgView_.lock())
        old->removeFromSuperview();
    auto veil = std::make_shared<ui::View>(screenBounds());
    veil->setBackgroundColor(ui::Color::rgb(0, 0, 0, kDimmed));
    bgView_ = veil;
    veil->setAlpha(0);
    setAlpha(0);
    showAnimate();
    const std::shared_ptr<ui::Window>& main = mainWindow();
    if (!main)
        return;
    main->addSubview(veil);
    setVisible(true);
    sheet->hidesBottomBarWhenPushed = true;
    if (nav_)
        nav_->view()->removeFromSuperview();
    standIn_ = nullptr;
    // Each sheet gets a controller of its own: hideInstance() compares it with nav_ to learn
    // whether another payment has begun during the fade.
    nav_ = std::make_shared<ui::NavigationController>(sheet);
    nav_->setNavigationBarHidden(true);
    setRootViewController(nav_);
    nav_->view()->setFrame({0, 0, screenBounds().width(), screenBounds().height()});
}

void HNPTradeWindow::hideInstance()
{
    // The pages leave when the member sees them go, not a fade later: what they do on leaving
    // (dismissing the progress HUD) would take down what the next screen showed meanwhile.
    if (nav_) {
        nav_->beginAppearanceTransition(false, true);
        nav_->endAppearanceTransition();
    }
    hideAnimate();
    // The pages of this payment, not of one begun within the fade.
    const std::weak_ptr<ui::NavigationController> ending = nav_;
    const std::weak_ptr<ui::View> veil = bgView_;
    const std::weak_ptr<HNPTradeWindow> weak = std::static_pointer_cast<HNPTradeWindow>(shared_from_this());
    base::after(kWindowFade, [weak, ending, veil] {
        auto window = weak.lock();
        if (!window)
            return;
        // This payment's veil goes in either case, but the window is hidden only if no other sheet
        // took over. One shown 0.1 s into the 0.25 s fade has replaced nav_, so the check below
        // fails and the window stays up.
        if (auto shown = veil.lock())
            shown->removeFromSuperview();
        auto navigation = ending.lock();
        if (!navigation || navigation != window->nav_)
            return;
        navigation->setViewControllers({}, false);
        window->standIn_ = nullptr;
        window->setVisible(false);
    });
}

void HNPTradeWindow::hideNoDellocVc()
{
    // Full strength first, so the fade-out starts from the shown state even if a fade-in was
    // unfinished. nav_ is left alone for showNoDellocVc() to bring back.
    if (auto veil = bgView_.lock())
        veil->setAlpha(kDimmed);
    setAlpha(1);
    hideAnimate();
}

void HNPTradeWindow::showNoDellocVc()
{
    showAnimate();
}

void HNPTradeWindow::showNoDellocVcNoAnima()
{
    if (auto veil = bgView_.lock())
        veil->setAlpha(kDimmed);
    setAlpha(1);
}

void HNPTradeWindow::showAnimate()
{
    if (auto veil = bgView_.lock())
        ui::View::animate(kVeilFade, [veil] { veil->setAlpha(kDimmed); });
    const std::weak_ptr<ui::View> self = sharedView();
    ui::View::animate(kWindowFade, [self] {
        if (auto window = self.lock())
            window->setAlpha(1);
    });
}

void HNPTradeWindow::hideAnimate()
{
    const std::weak_ptr<ui::View> veil = bgView_;
    const std::weak_ptr<ui::View> self = sharedView();
    ui::View::animate(kWindowFade, [veil, self] {
        if (auto shown = veil.lock())
            shown->setAlpha(0);
        if (auto window = self.lock())
            window->setAlpha(0);
    });
}

const std::shared_ptr<ui::Window>& HNPTradeWindow::mainWindow()
{
    // Made before there was a key window (a first launch waits for its settings before it makes one,
    // longer than the making's delay on a slow network): the key window of now, else no sheet would
    // ever show.
    if (!keyWD_) {
        auto key = ui::Application::shared().keyWindow();
        // If this window is itself the key window it is passed over, as the veil would land inside
        // the sheet's own window; the next call looks again.
        if (key.get() != this)
            keyWD_ = std::move(key);
    }
    return keyWD_;
}

void HNPTradeWindow::presentFullScreenWithVc(const std::shared_ptr<ui::ViewController>& controller)
{
    const auto& window = shareWindow()->mainWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (root && controller)
        root->presentViewController(controller, true);
}

std::shared_ptr<ui::ViewController> HNPTradeWindow::noDellocVcForTesting() const
{
    if (standIn_)
        return standIn_;
    // An emptied controller counts as none, the state hideInstance() leaves after its fade.
    if (!nav_ || nav_->viewControllers().empty())
        return nullptr;
    return nav_;
}

void HNPTradeWindow::setNoDellocVcForTesting(std::shared_ptr<ui::ViewController> controller)
{
    standIn_ = std::move(controller);
    if (!standIn_) {
        if (nav_)
            nav_->setViewControllers({}, false);
        return;
    }
    setRootViewController(standIn_);
    setVisible(true);
}
