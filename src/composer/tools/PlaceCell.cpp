/*
 * Fills one reusable row of the place list from a PlaceRow; a row without a name becomes the blue
 * choice of showing no place.
 */
#include "composer/tools/PlaceCell.h"

#include "uikit/support/Tint.h"

#include "core/util/QLLocalizable.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

PlaceCell::PlaceCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier))
{
}

void PlaceCell::configure(const PlaceRow& row)
{
    if (auto icon = gfx::Image::named(wire("定位_发帖.png")))
        imageView()->setImage(Tint::imageWithDodurThemeColor(*icon));
    setAccessoryType(
        row.chosen ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    if (!row.name) {
        textLabel()->setText(QLLocalizable::localizedString("不显示位置"));
        textLabel()->setTextColor(ui::Color::rgb(0, 0, 255));
        // A reused cell may still hold the address of the place it showed before.
        detailTextLabel()->setText(" ");
        return;
    }
    textLabel()->setText(*row.name);
    // Set for each place, since a reused cell may still be blue from the no-place row.
    textLabel()->setTextColor(ui::Color::black());
    detailTextLabel()->setText(row.address);
    detailTextLabel()->setTextColor(ui::Color::white(2.0 / 3.0));
}
