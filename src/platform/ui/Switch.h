#pragma once

#include "ui/Control.h"

namespace ui {

// An on/off switch of a fixed size. A tap flips it and sends ValueChanged; setOn from code sends
// nothing.
class Switch : public Control {
public:
    static constexpr double kWidth = 51;
    static constexpr double kHeight = 31;

    explicit Switch(Rect frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    Color onTintColor = Color::rgb(76, 217, 100);
    Color offTintColor = Color::rgb(229, 229, 234);
    Color thumbTintColor = Color::white(1);

    // The switch keeps its own size wherever it is placed.
    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override;
    void touchesEnded(const Touch& touch) override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;

private:
    bool on_ = false;
};

} // namespace ui
