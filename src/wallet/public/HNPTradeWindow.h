#pragma once

#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>

// The one payment overlay window that hosts every payment sheet. A sheet interrupted by another page
// (the password reset) is kept alive, hidden and shown again when that page leaves.
class HNPTradeWindow : public ui::Window {
public:
    static std::shared_ptr<HNPTradeWindow> shareWindow();

    HNPTradeWindow();

    // The height of a sheet: the lower two-thirds of the screen.
    static double getWindowHeight();
    // Shows `sheet` (in a navigation controller of its own, so it can push pages) over the dimmed
    // screen; with no sheet an alert says so and nothing changes.
    static void showWithVc(const std::shared_ptr<ui::ViewController>& sheet);
    // Ends a payment: the sheet slides away and is let go.
    static void hide();

    // The sheet controller last shown (not its navigation controller); null once it is let go.
    std::shared_ptr<ui::ViewController> tradeVC() const { return tradeVC_.lock(); }

    // The kept sheet.
    void setNoDellocVc(std::shared_ptr<ui::ViewController> sheet);
    const std::shared_ptr<ui::ViewController>& noDellocVc() const { return sheet_; }
    const std::shared_ptr<ui::View>& backgroundView() const { return background_; }

    // Shows the kept sheet again, sliding up over the dimmed background.
    void showNoDellocVc();
    // Hides the kept sheet, sliding down; the sheet stays alive.
    void hideNoDellocVc();
    // Shows the kept sheet again at once, without sliding (back from another app's page).
    void showNoDellocVcNoAnima();
    // Has the root screen of the key window present `controller`, animated.
    static void presentFullScreenWithVc(const std::shared_ptr<ui::ViewController>& controller);

private:
    std::shared_ptr<ui::View> background_;
    std::shared_ptr<ui::ViewController> sheet_;
    std::weak_ptr<ui::ViewController> tradeVC_;
};
