/*
 * Lays a caption over an image view and rewrites its text for each reported fraction.
 */
#include "uikit/feedback/ProgressView.h"

#include "core/util/QLLocalizable.h"
#include "ui/Screen.h"

#include <cstdio>

ProgressView::ProgressView(ui::Rect frame)
    : ui::ImageView(frame)
{
    // The width follows the main screen, not the frame passed in.
    caption_ = std::make_shared<ui::Label>(ui::Rect(0, 0, ui::Screen::main().size().width - 30, 30));
    caption_->setTextAlignment(gfx::TextAlignment::Center);
    caption_->setTextColor(ui::Color::white(1));
    addSubview(caption_);
}

void ProgressView::Setprograss(float fraction)
{
    char percentage[32];
    // Rounds to whole percent without clamping: 0.384 gives " 38%", 1.2 gives " 120%".
    std::snprintf(percentage, sizeof percentage, " %.0f%%", static_cast<double>(fraction) * 100);
    caption_->setText(QLLocalizable::localizedString("上传中...") + percentage);
}
