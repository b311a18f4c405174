#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"

#include <memory>

// A picture with a centred "uploading 38%" caption, shown on a picture while it uploads.
class ProgressView : public ui::ImageView {
public:
    explicit ProgressView(ui::Rect frame = {});

    const std::shared_ptr<ui::Label>& PercentageLab() const { return caption_; }
    // The caption shows the looked-up uploading text and the fraction as a whole percentage.
    void Setprograss(float fraction);
    float percent = 0;

private:
    std::shared_ptr<ui::Label> caption_;
};
