/*
 * A count badge sized by its measured digits: setNum caps the number, then either hides the badge
 * at its starting size or fits it around the text, keeping the origin.
 */
#include "uikit/feedback/TipLabel.h"

#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include <algorithm>
#include <string>

TipLabel::TipLabel()
    : ui::Label({0, 0, 14, 14})
{
    setCornerRadius(7);
    setClipsToBounds(true);
    setFont(gfx::Font::systemFont(12));
    setTextAlignment(gfx::TextAlignment::Center);
    setBackgroundColor(ui::Color::rgb(255, 0, 0));
    setTextColor(ui::Color::white(1));
    setHidden(true);
}

void TipLabel::setNum(int32_t num)
{
    // The capped value is what num() answers: 150 gives 99, while -3 stays -3.
    num_ = std::min(num, 99);
    auto f = frame();
    if (num_ < 1) {
        setText("");
        setHidden(true);
        setFrame({f.origin.x, f.origin.y, 14, 14});
        return;
    }
    const std::string text = std::to_string(num_);
    setText(text);
    setHidden(false);
    const double width = gfx::measureText(
        text, font(), {ui::Screen::main().size().width, 0}, gfx::TextOptions{gfx::LineBreakMode::Clip, 1})
                             .width;
    // The text is centred, so the 8 extra points leave 4 on each side.
    setFrame({f.origin.x, f.origin.y, width + 8, 14});
}
