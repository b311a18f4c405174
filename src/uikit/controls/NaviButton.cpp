/*
 * Makes the button's own title clear and copies it into a rounded label on each layout pass. The
 * label starts clear as well, so nothing shows until the owner colours it.
 */
#include "uikit/controls/NaviButton.h"

NaviButton::NaviButton(ui::Rect frame)
    : ui::Button(ui::ButtonType::Custom, frame)
{
    for (unsigned state : {ui::StateNormal, ui::StateSelected, ui::StateHighlighted})
        setTitleColor(ui::Color::clear(), state);
    setBackgroundColor(ui::Color::clear());
    lab_ = std::make_shared<ui::Label>();
    lab_->setCornerRadius(2);
    lab_->setBackgroundColor(ui::Color::clear());
    lab_->setTextColor(ui::Color::clear());
    lab_->setFont(gfx::Font::systemFont(15));
    lab_->setTextAlignment(gfx::TextAlignment::Center);
    lab_->setClipsToBounds(true);
    addSubview(lab_);
}

void NaviButton::setGapEdgeInsets(const ui::EdgeInsets& insets)
{
    gapEdgeInsets_ = insets;
    // The insets take effect only in layoutSubviews(), so a pass has to be requested.
    setNeedsLayout();
}

void NaviButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    const ui::Size size = bounds().size;
    const ui::EdgeInsets& gap = gapEdgeInsets_;
    lab_->setFrame(
        {gap.left, gap.top, size.width - gap.left - gap.right, size.height - gap.top - gap.bottom});
    // Takes the title of the button's current state; a new title reaches the label with the next
    // layout pass.
    lab_->setText(currentTitle());
}
