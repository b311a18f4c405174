/*
 * Builds the view a table shows behind its rows while it has none, and takes it away again. The
 * view is made anew on each request and handed to the table, so nothing is kept here between calls
 * and the caller reports emptiness after its data changes.
 */
#include "uikit/feedback/XNPlaceHolder.h"

#include "core/util/QLLocalizable.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "uikit/support/Tint.h"

namespace XNPlaceHolder {

void setupPlaceHolder(ui::TableView& table)
{
    auto view = std::make_shared<ui::View>(table.frame());
    view->setBackgroundColor(ui::Color::rgb(240, 241, 244));

    // Centred by the screen, whatever the table's frame.
    const gfx::Size screen = ui::Screen::main().size();
    auto imageView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 96, 38});
    // On a 320 by 568 screen the centre is (160, 184), so the picture spans 165 to 203 vertically
    // and the label starts at 203.
    imageView->setCenter({screen.width / 2, screen.height / 2 - 100});
    // Without the picture the image view stays blank but keeps its frame, so the words don't move.
    if (auto image = gfx::Image::named(wire("空空_社区")))
        imageView->setImage(Tint::imageWithDodurThemeColor(*image));
    view->addSubview(imageView);

    // The words take the screen's width (two lines if they need them), not the picture's 96 points.
    const ui::Rect picture = imageView->frame();
    auto label = std::make_shared<ui::Label>(ui::Rect{20, picture.maxY(), screen.width - 40, 38});
    label->setNumberOfLines(2);
    label->setText(QLLocalizable::localizedString("空空如也～"));
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(ui::Color::white(0.5));
    label->setTextAlignment(gfx::TextAlignment::Center);
    view->addSubview(label);

    table.setBackgroundView(view);
}

void showWhenEmpty(ui::TableView& table, bool empty)
{
    if (empty)
        setupPlaceHolder(table);
    else
        table.setBackgroundView(nullptr);
}

} // namespace XNPlaceHolder
