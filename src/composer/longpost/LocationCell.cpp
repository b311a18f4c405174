/*
 * Builds a table row with a single label that shows the chosen place. make() creates the cell and
 * then runs awakeFromNib(), which the constructor does not do; configure() fills the label and
 * decides whether the row is seen.
 */
#include "composer/longpost/LocationCell.h"

#include "gfx/Font.h"
#include "ui/Factories.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

constexpr double kLocationCellInset = 15;
constexpr double kLocationCellHeight = 44;

} // namespace

LocationCell::LocationCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setBounds({0, 0, ui::Screen::main().size().width, kLocationCellHeight});
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(ui::Color::white(0.4));
    // The content view holds the label; the cell keeps only a weak reference, as its outlet did.
    contentView()->addSubview(label);
    LocationLab_ = label;
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

std::shared_ptr<LocationCell> LocationCell::make()
{
    auto cell = std::make_shared<LocationCell>();
    cell->awakeFromNib();
    return cell;
}

void LocationCell::registerView()
{
    ui::Factories::shared().registerView(kNibName, [] { return make(); });
}

void LocationCell::awakeFromNib()
{
    // With interaction off, a touch here falls through to the views behind the row.
    setUserInteractionEnabled(false);
}

void LocationCell::configure(const LocationRow& row)
{
    // The text is set even when the row hides, so a reused row cannot keep an earlier place.
    if (auto label = LocationLab())
        label->setText(row.place.value_or(""));
    setHidden(!row.place || row.place->empty() || row.paid);
}

void LocationCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    if (auto label = LocationLab()) {
        const ui::Rect content = contentView()->bounds();
        // A content width of 320 leaves 290 for the label; below 30 the width stops at 0.
        label->setFrame({kLocationCellInset, 0, std::max(0.0, content.width() - 2 * kLocationCellInset),
            content.height()});
    }
}
