#pragma once

#include "ui/Slider.h"

#include <functional>

// A slider whose value jumps to the touched point, on a 10-point track along its top.
class VLSlider : public ui::Slider {
public:
    using ui::Slider::Slider;

    using UpdateData = std::function<void()>;
    // Told after a touch moved the value.
    void setUpdateData(UpdateData updateData) { updateData_ = std::move(updateData); }

    ui::Rect trackRectForBounds(const ui::Rect& bounds) const override;
    void touchesBegan(const ui::Touch& touch) override;

private:
    UpdateData updateData_;
};
