/*
 * Gives the post rows their shared measurements: screen width, cleaned title, text height and
 * title colours. It keeps no state, so heights can be worked out before a cell exists.
 */
#include "posts/public/PostCellMetrics.h"

#include "base/Text.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

#include <algorithm>

namespace PostCellMetrics {

float screenWidth()
{
    return static_cast<float>(ui::Screen::main().size().width);
}

std::string trimmedTitle(const Post& post)
{
    return post.title ? base::trim(*post.title) : std::string();
}

float textHeight(const std::string& text, const gfx::Font& font, double width, double maxHeight, int maxLines)
{
    if (text.empty())
        return 0;
    // Cut as the row's label cuts it: a huge title measures what its lines could show.
    double height = gfx::measureText(gfx::shownForLines(text, maxLines), font, {width, maxHeight}).height;
    // Caps the measured height at the lines allowed: two lines of height 17 give at most 34. A
    // maxLines of 0 or less means no cap here.
    if (maxLines > 0)
        height = std::min(height, maxLines * font.lineHeight());
    return static_cast<float>(height);
}

gfx::Color readTitleColor()
{
    return gfx::Color::rgb(137, 137, 137);
}

gfx::Color unreadTitleColor()
{
    return gfx::Color::rgb(42, 49, 55);
}

} // namespace PostCellMetrics
