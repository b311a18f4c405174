#pragma once

#include "ui/Button.h"

#include <memory>

// A title of a title bar with a red dot for news; it never shows a pressed look.
class HNPTitleButton : public ui::Button {
public:
    explicit HNPTitleButton(ui::Rect frame = {});
    std::shared_ptr<ui::View> redView() const { return redView_.lock(); }
    void layoutSubviews() override;
    void setHighlighted(bool) override { }

private:
    std::weak_ptr<ui::View> redView_;
};
