/*
 * Lays out a verification code field beside a button and passes taps on that button to the
 * delegate, which does the actual requesting.
 */
#include "account/change/UpdateValidTableViewCell.h"

#include "core/util/QLLocalizable.h"

UpdateValidTableViewCell::UpdateValidTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
    , textField_(std::make_shared<ui::TextField>())
    , validButton_(ui::Button::make(ui::ButtonType::System, {}))
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    textField_->setTag(kFieldTag);
    textField_->setPlaceholder(QLLocalizable::localizedString("请输入验证码！"));
    textField_->setFont(gfx::Font::systemFont(14));
    validButton_->setTitle(QLLocalizable::localizedString("验证码"));
    validButton_->titleLabel()->setFont(gfx::Font::systemFont(12));
    validButton_->setBackgroundColor(ui::Color::white(0.8));
    // The raw this is captured by a button the cell itself holds.
    validButton_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickBtnValidateCode(); });
    contentView()->addSubview(textField_);
    contentView()->addSubview(validButton_);
}

void UpdateValidTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    // Both widths are shares of the content width. At 320 points the field runs from 20 to 244 and
    // the button from 254 to 302.
    textField_->setFrame({20, 5, 0.7 * width, 34});
    validButton_->setFrame({textField_->frame().maxX() + 10, 10, 0.15 * width, 24});
}

void UpdateValidTableViewCell::clickBtnValidateCode()
{
    // The delegate is held weakly, so once it is gone a tap does nothing.
    if (auto answerer = delegate.lock())
        answerer->getValidateCode();
}
