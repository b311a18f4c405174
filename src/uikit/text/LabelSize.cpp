/*
 * Measures text and resizes labels and buttons to suit it. The label functions change the frame
 * they are given, while viewHeight and buttonWidth only return numbers for the caller to apply.
 * fitOneLine settles the width and shrink limits first and then hands over to growToShowLetters,
 * since the height check looks at the text as drawn in that final width.
 */
#include "uikit/text/LabelSize.h"

#include "uikit/text/XNFontSize.h"

#include "ui/Button.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace LabelSize {

gfx::Size viewHeight(gfx::Size bounds, double fontSize, const std::optional<std::string>& text)
{
    if (!text)
        return {};
    // One text system here, so there is no older measuring path to fall back on for old systems.
    return XNFontSize::textSizeWithFont(*text, gfx::Font::systemFont(fontSize), bounds);
}

void growToShowLetters(ui::Label& label)
{
    const auto drawn = label.drawnText();
    if (!drawn || !drawn->cut)
        return;
    const ui::Rect frame = label.frame();
    const double height = std::ceil(label.sizeThatFits({frame.width(), 0}).height);
    if (height > frame.height())
        label.setFrame({frame.x(), frame.midY() - height / 2, frame.width(), height});
}

void fitOneLine(ui::Label& label, double widest, double minimumScale)
{
    label.adjustsFontSizeToFitWidth = true;
    label.minimumScaleFactor = minimumScale;
    const ui::Rect frame = label.frame();
    // A negative `widest` counts as 0. Text 80.2 wide gets 81 when `widest` is 100; when it is 60
    // the frame stays at 60 and the font shrinks.
    const double width = std::min(std::ceil(label.sizeThatFits({0, 0}).width), std::max(0.0, widest));
    label.setFrame({frame.x(), frame.y(), width, frame.height()});
    growToShowLetters(label);
}

double buttonWidth(ui::Button& button, double minimum, double margin)
{
    // Its parts, not its background picture's size (Button::sizeThatFits counts that too).
    const gfx::Image picture = button.currentImage();
    const ui::EdgeInsets content = button.contentEdgeInsets(), title = button.titleEdgeInsets();
    // Title insets count by size, not sign: a title shifted with left -4 and right 4 adds 8 to the
    // width.
    const double need = (picture ? picture.size().width : 0) + button.titleLabel()->sizeThatFits({}).width
        + content.left + content.right + std::abs(title.left) + std::abs(title.right) + 2 * margin;
    return std::max(minimum, std::ceil(need));
}

} // namespace LabelSize
