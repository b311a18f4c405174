#pragma once

#include "ui/Button.h"
#include "ui/View.h"

#include <memory>

// What the pop-up action lists share: the list itself rides on the key window while shown (its opener
// need not hold it), over a full-screen dimming button, with its panel inside a clipping container.
// A choice or a tap on the dimming layer removes it all 0.2 seconds later.
class PopUpMenu : public ui::View {
public:
    void removeSelf();

    const std::shared_ptr<ui::View>& panel() const { return view_; }
    const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::Button>& bgButton() const { return bgButton_; }

protected:
    // A menu widened for its longest caption keeps this room after it, and this much of the screen
    // beside the menu.
    static constexpr double kCaptionEnd = 12;
    static constexpr double kScreenMargin = 16;

    // Puts the list on the key window: the dimming button (black at `dimAlpha`), then the container at
    // `container`, holding the panel at its top; `slide` brings the panel down from one panel height
    // above in 0.3 seconds.
    void present(const ui::Rect& container, double dimAlpha, bool slide);
    void removeLater();
    // The rows' white background, grey while pressed.
    static void setRowBackground(ui::Button& row);
    // The dimming layer was tapped.
    virtual void dimmingTapped() { removeLater(); }

    std::shared_ptr<ui::View> view_ = std::make_shared<ui::View>();
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::Button> bgButton_;
};
