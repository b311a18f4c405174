/*
 * Builds and fills a table row with a square picture, a name and an optional checkmark. The
 * factory creates both subviews and styles them once, configure replaces their content for each
 * channel, and layoutSubviews places them from the current bounds. Rows have to come from the
 * factory, because configure uses both views without a null check.
 */
#include "channels/public/SelectedPindaoTVCell.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "core/net/ApiUrl.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"

#include <algorithm>

SelectedPindaoTVCell::SelectedPindaoTVCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

std::shared_ptr<SelectedPindaoTVCell> SelectedPindaoTVCell::make(const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<SelectedPindaoTVCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setBackgroundColor(ui::Color::rgb(236, 236, 236));
    cell->headImage_ = std::make_shared<ui::ImageView>();
    cell->headImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->headImage_->setCornerRadius(7);
    cell->headImage_->setClipsToBounds(true);
    cell->headImage_->setBorderColor(ui::Color::rgb(211, 211, 211));
    cell->contentView()->addSubview(cell->headImage_);
    cell->name_ = std::make_shared<ui::Label>();
    cell->name_->accessibilityIdentifier = "channel-name";
    cell->name_->setFont(gfx::Font::systemFont(15));
    cell->name_->setTextColor(ui::Color::rgb(50, 50, 50));
    cell->contentView()->addSubview(cell->name_);
    return cell;
}

void SelectedPindaoTVCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The constructor alone creates no subviews. The factory sets both together, so this one check
    // covers name_ too.
    if (!headImage_)
        return;
    const double height = bounds().height();
    // At a height of 60 and a width of 320, the side is 44, the name starts at 12 + 44 + 10 = 66
    // and is 320 - 66 - 12 = 242 wide.
    const double side = std::max(0.0, height - 16);
    headImage_->setFrame({12, 8, side, side});
    const double x = headImage_->frame().maxX() + 10;
    name_->setFrame({x, 0, std::max(0.0, bounds().width() - x - 12), height});
}

void SelectedPindaoTVCell::configure(const Pindao& channel, bool chosen)
{
    kits::setImage(*headImage_,
        ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(channel.imageId)), 100),
        gfx::Image::named(wire("频道默认图片")).value_or(gfx::Image()));
    name_->setText(channel.name);
    // Set in both cases, since a reused row may still carry the checkmark of its previous channel.
    setAccessoryType(
        chosen ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
}
