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

    // The kept sheet.
    void setNoDellocVc(std::shared_ptr<ui::ViewController> sheet);
    const std::shared_ptr<ui::ViewController>& noDellocVc() const { return sheet_; }
    const std::shared_ptr<ui::View>& backgroundView() const { return background_; }

    // Shows the kept sheet again, sliding up over the dimmed background.
    void showNoDellocVc();
    // Hides the kept sheet, sliding down; the sheet stays alive.
    void hideNoDellocVc();
    // Has the root screen of the key window present `controller`, animated.
    static void presentFullScreenWithVc(const std::shared_ptr<ui::ViewController>& controller);

private:
    std::shared_ptr<ui::View> background_;
    std::shared_ptr<ui::ViewController> sheet_;
};
