/*
 * Builds the shared parts of a member row at fixed positions and adds them straight to the parent
 * view. MemberRow::addTo has RingedHead::addTo make the head first, takes over its two handles,
 * then adds the name and message labels. The time label is separate, for rows that want one.
 */
#include "uikit/controls/RingedHead.h"

#include "uikit/text/LabelSize.h"

#include "gfx/Font.h"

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
    // Ring and button are siblings sharing the centre (34, 33), so the button spans (9, 8) to (59,
    // 58) and leaves two points of ring around it.
    made.head->setCenter(made.ring->center());
    made.head->setCornerRadius(25);
    made.head->setClipsToBounds(true);
    parent.addSubview(made.head);
    return made;
}

MemberRow MemberRow::addTo(ui::View& parent, ui::Color ringBorder, double nameWidth, double messageWidth)
{
    const RingedHead ringed = RingedHead::addTo(parent, ringBorder);
    MemberRow made{ringed.ring, ringed.head, nullptr, nullptr};

    made.name = std::make_shared<ui::Label>(ui::Rect{75, 15, nameWidth, 16});
    made.name->accessibilityIdentifier = "member-name";
    made.name->setFont(gfx::Font::systemFont(15));
    made.name->setTextColor(ui::Color::rgb(0, 0, 0));
    parent.addSubview(made.name);

    made.message = std::make_shared<ui::Label>(ui::Rect{75, 42, messageWidth, 14});
    made.message->accessibilityIdentifier = "member-row-message";
    made.message->setFont(gfx::Font::systemFont(13));
    made.message->setTextColor(ui::Color::rgb(152, 153, 154));
    parent.addSubview(made.message);
    return made;
}

std::shared_ptr<ui::Label> MemberRow::addTime(ui::View& parent, double right)
{
    // The frame is measured back from the right edge: `right` = 310 puts the label from 220 to
    // 310.
    auto time = std::make_shared<ui::Label>(ui::Rect{right - 90, 16, 90, 12});
    time->setFont(gfx::Font::systemFont(11));
    time->setTextAlignment(gfx::TextAlignment::Right);
    parent.addSubview(time);
    return time;
}

void MemberRow::showTime(ui::Label& time, const std::string& text)
{
    // The text goes in before the label is grown, because the height needed depends on its
    // letters.
    time.setText(text);
    LabelSize::growToShowLetters(time);
}
