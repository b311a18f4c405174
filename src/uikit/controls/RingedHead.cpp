#include "uikit/controls/RingedHead.h"

RingedHead RingedHead::addTo(ui::View& parent, ui::Color border)
{
    RingedHead made;
    made.ring = std::make_shared<ui::ImageView>(ui::Rect{7, 6, 54, 54});
    made.ring->setBackgroundColor(ui::Color::white(1));
    made.ring->setCornerRadius(27);
    made.ring->setBorderWidth(1);
    made.ring->setBorderColor(border);
    made.ring->setClipsToBounds(true);
    parent.addSubview(made.ring);

    made.head = ui::Button::make(ui::ButtonType::Custom, {0, 0, 50, 50});
    made.head->setCenter(made.ring->center());
    made.head->setCornerRadius(25);
    made.head->setClipsToBounds(true);
    parent.addSubview(made.head);
    return made;
}
