/*
 * Creates the bar and the caption lazily through their accessors, which the other methods use
 * instead of the fields, so neither is ever null there. Progress sets only the bar's width, in
 * points rather than as a fraction; layout handles the rest.
 */
#include "uikit/feedback/ProgressOfValue.h"

ProgressOfValue::ProgressOfValue(ui::Rect frame)
    : ui::View(frame)
{
    ProgressView()->setFrame({0, 0, 0, 3.8});
}

const std::shared_ptr<ui::View>& ProgressOfValue::ProgressView()
{
    if (!bar_) {
        bar_ = std::make_shared<ui::View>();
        addSubview(bar_);
    }
    return bar_;
}

const std::shared_ptr<ui::Label>& ProgressOfValue::ProgressLab()
{
    if (!caption_) {
        caption_ = std::make_shared<ui::Label>();
        caption_->setFont(gfx::Font::systemFont(9));
        caption_->setTextAlignment(gfx::TextAlignment::Right);
        addSubview(caption_);
    }
    return caption_;
}

void ProgressOfValue::SetProgressWidthValue(float width, const std::string& value)
{
    if (width > 0) {
        ui::Rect frame = ProgressView()->frame();
        frame.size.width = width;
        ProgressView()->setFrame(frame);
    }
    ProgressLab()->setText(value);
}

void ProgressOfValue::layoutSubviews()
{
    const auto& bar = ProgressView();
    bar->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    // Keeping the centre's x preserves the left edge and width; only the height position changes,
    // to a top of 13.1 in a view 30 high.
    bar->setCenter({bar->center().x, bounds().height() / 2});
    ProgressLab()->setFrame({bounds().width() - 80, 0, 80, bounds().height()});
}
