#pragma once

#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>

// The one payment overlay window that hosts every payment sheet, in a navigation controller of its own
// so a sheet can push further pages. It lies a third of the screen down, one screen tall, above the
// application and under the keyboard; the veil that dims the screen goes into the key window of its
// making (or of its first sheet, when there was none then). A sheet interrupted by another page (the
// password reset) is kept, invisible, and shown again when that page leaves.
class HNPTradeWindow : public ui::Window {
public:
    static constexpr double kLevel = 100;
    // The window is made this long after start-up, when nothing has asked for it before.
    static constexpr double kMakeDelay = 3;

    static std::shared_ptr<HNPTradeWindow> shareWindow();
    // Makes the shared window kMakeDelay seconds from now, when it does not exist by then.
    static void load();

    HNPTradeWindow();

    // The height of a sheet: the lower 0.67 of the screen.
    static double getWindowHeight();
    // Shows `sheet` over the dimmed screen; with no sheet an alert says so and nothing changes.
    static void showWithVc(const std::shared_ptr<ui::ViewController>& sheet);
    // Ends a payment: the window fades out and lets its pages go.
    static void hide();
    // The root screen of the key window presents `controller`, animated, over the application.
    static void presentFullScreenWithVc(const std::shared_ptr<ui::ViewController>& controller);

    void showWithVcInstance(const std::shared_ptr<ui::ViewController>& sheet);
    void hideInstance();

    // The pause: the window fades out keeping its pages, and fades in again with them.
    void hideNoDellocVc();
    void showNoDellocVc();
    // Back at once, without the fade (back from another app's page).
    void showNoDellocVcNoAnima();

    void showAnimate();
    void hideAnimate();

    // The sheet controller last shown; null once it is let go.
    std::shared_ptr<ui::ViewController> tradeVC() const { return tradeVC_.lock(); }
    std::shared_ptr<ui::View> bgView() const { return bgView_.lock(); }
    const std::shared_ptr<ui::Window>& getKeyWindow() const { return keyWD_; }
    // The window's root, holding the sheet and what it pushed; empty between payments.
    const std::shared_ptr<ui::NavigationController>& nav() const { return nav_; }

    // The navigation controller on show, or a controller a test puts in its place.
    std::shared_ptr<ui::ViewController> noDellocVcForTesting() const;
    void setNoDellocVcForTesting(std::shared_ptr<ui::ViewController> controller);
    std::shared_ptr<ui::View> backgroundView() const { return bgView(); }

private:
    // The key window of the making, where the veil goes; taken at first use when there was none.
    const std::shared_ptr<ui::Window>& mainWindow();

    std::weak_ptr<ui::View> bgView_;
    std::weak_ptr<ui::ViewController> tradeVC_;
    std::shared_ptr<ui::Window> keyWD_;
    std::shared_ptr<ui::NavigationController> nav_;
    // A controller that stands in for the navigation controller.
    std::shared_ptr<ui::ViewController> standIn_;
};
