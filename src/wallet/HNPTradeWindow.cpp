/*
 * Slides a sheet up from the bottom of one shared window over a dimmed black background, and
 * slides it away again. showWithVc wraps the controller in a navigation controller, stores that as
 * the current sheet and starts the slide; hide runs it backwards and drops the sheet afterwards.
 * All of this works on the one window from shareWindow, so a new sheet replaces the one before it.
 */
#include "wallet/public/HNPTradeWindow.h"

#include "core/util/QLLocalizable.h"

#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

constexpr double kSlide = 0.3;
constexpr double kDimmed = 0.6;

} // namespace

std::shared_ptr<HNPTradeWindow> HNPTradeWindow::shareWindow()
{
    return base::Singleton<HNPTradeWindow>::shared();
}

HNPTradeWindow::HNPTradeWindow()
{
    setWindowLevel(kLevelStatusBar);
    setBackgroundColor(ui::Color::clear());
    background_ = std::make_shared<ui::View>(bounds());
    background_->setBackgroundColor(ui::Color::rgb(0, 0, 0));
    // Starts fully transparent, so the first show fades in from nothing.
    background_->setAlpha(0);
    addSubview(background_);
}

double HNPTradeWindow::getWindowHeight()
{
    // About two thirds of the screen: 800 points of height give a sheet of 536.
    return ui::Screen::main().bounds().height() * 0.67;
}

void HNPTradeWindow::showWithVc(const std::shared_ptr<ui::ViewController>& sheet)
{
    // A null controller gets an alert, and the sheet already shown stays as it is.
    if (!sheet) {
        ui::AlertView::make("", "请设置要显示的控制器", {}, QLLocalizable::localizedString("确定"))->show();
        return;
    }
    sheet->hidesBottomBarWhenPushed = true;
    auto navigation = std::make_shared<ui::NavigationController>(sheet);
    navigation->setNavigationBarHidden(true);
    auto window = shareWindow();
    // The old view has to go before sheet_ is overwritten, because later steps reach only the
    // current sheet.
    if (auto previous = window->noDellocVc())
        previous->view()->removeFromSuperview();
    navigation->view()->setFrame({0, 0, window->bounds().width(), getWindowHeight()});
    window->tradeVC_ = sheet;
    window->setNoDellocVc(navigation);
    window->showNoDellocVc();
}

void HNPTradeWindow::hide()
{
    auto window = shareWindow();
    auto sheet = window->noDellocVc();
    window->hideNoDellocVc();
    if (!sheet)
        return;
    // Waits as long as the slide takes, so the view is not pulled out in mid-movement. The
    // captured pointer tells whether this sheet is still the current one when the time is up.
    base::after(kSlide, [sheet] {
        auto window = shareWindow();
        if (window->noDellocVc() != sheet)
            return; // another payment has begun
        sheet->view()->removeFromSuperview();
        window->setNoDellocVc(nullptr);
    });
}

void HNPTradeWindow::setNoDellocVc(std::shared_ptr<ui::ViewController> sheet)
{
    sheet_ = std::move(sheet);
}

void HNPTradeWindow::showNoDellocVc()
{
    if (!sheet_)
        return;
    auto sheetView = sheet_->view();
    if (sheetView->superview().get() != this)
        addSubview(sheetView);
    const double height = bounds().height();
    ui::Rect frame = sheetView->frame();
    // Parks the sheet just below the bottom edge to give the slide its start: in a window 800
    // high, a sheet of 536 moves from y 800 to 264.
    frame.origin.y = height;
    sheetView->setFrame(frame);
    sheetView->setHidden(false);
    setAlpha(1);
    setVisible(true);
    auto background = background_;
    ui::View::animate(kSlide, [sheetView, background, height] {
        ui::Rect shown = sheetView->frame();
        shown.origin.y = height - shown.height();
        sheetView->setFrame(shown);
        background->setAlpha(kDimmed);
    });
}

void HNPTradeWindow::hideNoDellocVc()
{
    // Sets the full dimming first, so the fade-out starts from a known value even when a fade-in
    // was cut short.
    background_->setAlpha(kDimmed);
    setAlpha(1);
    if (!sheet_)
        return;
    auto sheetView = sheet_->view();
    const double height = bounds().height();
    auto background = background_;
    // Held weakly, so a running slide does not prolong the window's life.
    const std::weak_ptr<HNPTradeWindow> weak = std::static_pointer_cast<HNPTradeWindow>(shared_from_this());
    ui::View::animate(
        kSlide,
        [sheetView, background, height] {
            ui::Rect hidden = sheetView->frame();
            hidden.origin.y = height;
            sheetView->setFrame(hidden);
            background->setAlpha(0);
        },
        [weak, sheetView](bool) {
            sheetView->setHidden(true);
            if (auto window = weak.lock())
                window->setVisible(false);
        });
}

void HNPTradeWindow::showNoDellocVcNoAnima()
{
    if (!sheet_)
        return;
    auto sheetView = sheet_->view();
    if (sheetView->superview().get() != this)
        addSubview(sheetView);
    ui::Rect frame = sheetView->frame();
    // Puts the sheet straight where the animated show would end.
    frame.origin.y = bounds().height() - frame.height();
    sheetView->setFrame(frame);
    sheetView->setHidden(false);
    background_->setAlpha(kDimmed);
    setAlpha(1);
    setVisible(true);
}

void HNPTradeWindow::presentFullScreenWithVc(const std::shared_ptr<ui::ViewController>& controller)
{
    // Leaves the shared window aside and presents from the key window's root; with no root or no
    // controller nothing happens.
    auto window = ui::Application::shared().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (root && controller)
        root->presentViewController(controller, true);
}
