/*
 * Lays out one option row of the new-topic form: tinted icon and caption on the left, a value or a
 * borrowed switch on the right. The constructor makes the fixed views, and configure fills and
 * places them for the current screen width, so it has to run before the cell shows anything
 * useful.
 */
#include "composer/composers/NewTopicOptionCell.h"

#include "uikit/support/Tint.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

constexpr double kIconSide = 20;
const ui::Color kInk = ui::Color::rgb(50, 50, 50);

std::shared_ptr<ui::Label> optionLabel(const gfx::Font& font)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(font);
    label->setTextColor(kInk);
    return label;
}

} // namespace

NewTopicOptionCell::NewTopicOptionCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setBackgroundColor(ui::Color::white(1));
    separatorInset = {};
    // Centred in the row: (44 - 20) / 2 = 12 from the top, the same as its left margin.
    icon_ = std::make_shared<ui::ImageView>(ui::Rect{12, (kHeight - kIconSide) / 2, kIconSide, kIconSide});
    icon_->setContentMode(ui::ContentMode::ScaleAspectFit);
    contentView()->addSubview(icon_);
    caption_ = optionLabel(gfx::Font::systemFont(15));
    contentView()->addSubview(caption_);
    value_ = optionLabel(gfx::Font::boldSystemFont(15));
    value_->setTextAlignment(gfx::TextAlignment::Right);
    contentView()->addSubview(value_);
}

void NewTopicOptionCell::configure(const NewTopicOptionRow& row)
{
    const double width = ui::Screen::main().bounds().width();
    const auto picture = gfx::Image::named(row.icon);
    // A name without a picture gives an empty image, so no earlier icon lingers.
    icon_->setImage(picture ? Tint::imageWithTintColor(*picture, Tint::themeColorOrDefault()) : gfx::Image());
    caption_->setFrame({12 + kIconSide + 10, 0, std::max(0.0, width / 2), kHeight});
    caption_->setText(row.caption);

    // An empty string still counts as a value; only an absent one hides the label.
    value_->setHidden(!row.value);
    value_->setFrame({width / 2, 0, width / 2 - kAccessoryWidth, kHeight});
    value_->setText(row.value.value_or(""));

    // The form hands one switch to each new cell in turn. If a newer cell has already taken it,
    // its superview is no longer this one, and removing it would strip the newer row.
    if (control_ && control_ != row.control && control_->superview() == contentView())
        control_->removeFromSuperview();
    control_ = row.control;
    if (control_) {
        control_->setFrame({width - ui::Switch::kWidth - 12, (kHeight - ui::Switch::kHeight) / 2,
            ui::Switch::kWidth, ui::Switch::kHeight});
        contentView()->addSubview(control_);
    }

    // The arrow is not part of the content view, so hiding that view alone would leave it showing
    // on an empty band.
    const bool opens = row.opens && !row.hidden;
    setAccessoryType(
        opens ? ui::TableViewCellAccessoryType::DisclosureIndicator : ui::TableViewCellAccessoryType::None);
    selectionStyle = opens ? ui::TableViewCellSelectionStyle::Default : ui::TableViewCellSelectionStyle::None;
    contentView()->setHidden(row.hidden);
}
