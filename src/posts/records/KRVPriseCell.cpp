/*
 * Shows a fixed praise row whose words and picture are set once in the constructor. Only the
 * frames depend on the row, so layoutSubviews can run again at any width.
 */
#include "posts/public/KRVPriseCell.h"

#include "core/util/QLLocalizable.h"

KRVPriseCell::KRVPriseCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    head_ = std::make_shared<ui::ImageView>(gfx::Image::named("nm").value_or(gfx::Image()));
    head_->setClipsToBounds(true);
    contentView()->addSubview(head_);

    name_ = std::make_shared<ui::Label>();
    name_->setFont(gfx::Font::systemFont(14));
    name_->setTextColor(gfx::Color::rgb(114, 113, 113));
    name_->setText(QLLocalizable::localizedString("昵称"));
    contentView()->addSubview(name_);

    praise_ = std::make_shared<ui::Label>();
    praise_->setFont(gfx::Font::systemFont(15));
    praise_->setTextColor(gfx::Color::rgb(50, 50, 50));
    praise_->setText(QLLocalizable::localizedString("赞了你的帖子"));
    contentView()->addSubview(praise_);

    time_ = std::make_shared<ui::Label>();
    time_->setFont(gfx::Font::systemFont(11));
    time_->setTextColor(gfx::Color::rgb(170, 170, 170));
    time_->setTextAlignment(gfx::TextAlignment::Right);
    time_->setText(QLLocalizable::localizedString("刚刚"));
    contentView()->addSubview(time_);
}

void KRVPriseCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    head_->setFrame({10, 12, 36, 36});
    // Half of the 36 point side, which together with the clipping set in the constructor makes the
    // picture round.
    head_->setCornerRadius(18);
    // The 100 points kept free hold the 80 wide time, its 10 point margin and a 10 point gap. At a
    // width of 375 the name ends at 275 and the time starts at 285.
    name_->setFrame({56, 12, width - 56 - 100, 18});
    time_->setFrame({width - 10 - 80, 12, 80, 18});
    praise_->setFrame({56, 38, width - 66, 20});
}
