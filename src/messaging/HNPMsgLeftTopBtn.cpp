#include "messaging/HNPMsgLeftTopBtn.h"

HNPMsgLeftTopBtn::HNPMsgLeftTopBtn()
    : ui::Button(ui::ButtonType::Custom)
{
    if (auto image = gfx::Image::named(kImage)) {
        setImage(*image, ui::StateNormal);
        setImage(*image, ui::StateHighlighted);
    }
    setContentEdgeInsets({0, 0, 0, 10});
    redLabel_ = std::make_shared<ui::Label>(ui::Rect(14, 0, 6, 6));
    redLabel_->setBackgroundColor(ui::Color::rgb(255, 0, 0));
    redLabel_->setCornerRadius(3);
    redLabel_->setClipsToBounds(true);
    redLabel_->setHidden(true);
    addSubview(redLabel_);
}

std::shared_ptr<HNPMsgLeftTopBtn> HNPMsgLeftTopBtn::make()
{
    return std::make_shared<HNPMsgLeftTopBtn>();
}
