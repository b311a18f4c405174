#pragma once

#include "ui/Button.h"
#include "ui/Label.h"

#include <memory>

// A small title button whose title shows in an inset, rounded label. The button's own title stays
// invisible; the owner colours `lab` (text and background) to show the title and its selection.
class NaviButton : public ui::Button {
public:
    explicit NaviButton(ui::Rect frame = {});

    std::shared_ptr<ui::Label> lab() const { return lab_; }
    // Where `lab` sits inside the button's bounds.
    ui::EdgeInsets gapEdgeInsets() const { return gapEdgeInsets_; }
    void setGapEdgeInsets(const ui::EdgeInsets& insets);

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> lab_;
    ui::EdgeInsets gapEdgeInsets_;
};
