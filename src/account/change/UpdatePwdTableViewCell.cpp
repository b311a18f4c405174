/*
 * Implements a form row of icon, separator and text field that is built once and can be refilled
 * on reuse. The constructor tags and attaches the three views, initUpdatePwdCell sets their
 * content, and layoutSubviews places them. Pages then get at the field through fieldAt instead of
 * holding on to the cell.
 */
#include "account/change/UpdatePwdTableViewCell.h"

#include "account/AccountFlow.h"

UpdatePwdTableViewCell::UpdatePwdTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
    , iconImageView_(std::make_shared<ui::ImageView>())
    , lineView_(std::make_shared<LineView>())
    , textField_(std::make_shared<ui::TextField>())
{
    iconImageView_->setTag(kIconTag);
    lineView_->setTag(kLineTag);
    lineView_->setBackgroundColor(ui::Color::clear());
    textField_->setTag(kFieldTag);
    // The list type is spelled out because the three pointers have different types, from which a
    // plain braced list could not deduce one.
    for (const std::shared_ptr<ui::View>& view :
        std::initializer_list<std::shared_ptr<ui::View>>{iconImageView_, lineView_, textField_})
        contentView()->addSubview(view);
}

// Typed text and secure entry are left untouched, so a reused cell keeps both from its earlier
// use.
void UpdatePwdTableViewCell::initUpdatePwdCell(const std::string& iconName, const std::string& placeholder)
{
    iconImageView_->setImage(AccountFlow::image(iconName));
    textField_->setPlaceholder(placeholder);
    textField_->setTintColor(ui::Color::black());
    textField_->setFont(gfx::Font::systemFont(14));
    setNeedsLayout();
}

void UpdatePwdTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    iconImageView_->setFrame({15, 12, 20, 20});
    const double iconRight = iconImageView_->frame().maxX();
    lineView_->setFrame({iconRight, 2, 1, content.height() - 2});
    // The icon ends at 35 and the separator at 36, so a row 320 wide gives a field from 40 with
    // width 320 - 36 - 10 = 274.
    textField_->setFrame(
        {iconRight + 5, 0, content.width() - lineView_->frame().maxX() - 10, content.height()});
}

void UpdatePwdTableViewCell::initUpdatePwdCell(
    const std::string& iconName, const std::string& placeholder, bool issecurity)
{
    initUpdatePwdCell(iconName, placeholder);
    textField_->secureTextEntry = issecurity;
}

std::shared_ptr<ui::TextField> UpdatePwdTableViewCell::fieldAt(
    ui::TableView& table, const ui::IndexPath& indexPath, int tag)
{
    // Pending layout is finished first, so that rows not yet built after loading can be found.
    table.layoutIfNeeded();
    auto cell = table.cellForRowAtIndexPath(indexPath);
    return cell ? std::dynamic_pointer_cast<ui::TextField>(cell->viewWithTag(tag)) : nullptr;
}
