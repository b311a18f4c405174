#include "uikit/screens/PXSegmentBarItem.h"

PXSegmentBarItem::PXSegmentBarItem()
{
    setBackgroundColor(ui::Color::rgb(225, 226, 229));
}

std::shared_ptr<ui::Label> PXSegmentBarItem::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<ui::Label>(contentView()->bounds());
        titleLabel_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        titleLabel_->setBackgroundColor(ui::Color::rgb(255, 255, 255));
        titleLabel_->setTextColor(normalTitleColor());
        titleLabel_->setFont(gfx::Font::systemFont(14));
        titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        contentView()->addSubview(titleLabel_);
    }
    return titleLabel_;
}

std::shared_ptr<ui::Label> PXSegmentBarItem::redLabel()
{
    if (!redLabel_) {
        redLabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, 6, 6));
        redLabel_->setBackgroundColor(ui::Color::rgb(255, 0, 0));
        redLabel_->setCornerRadius(4);
        redLabel_->setClipsToBounds(true);
        redLabel_->setHidden(true);
        contentView()->addSubview(redLabel_);
    }
    return redLabel_;
}
