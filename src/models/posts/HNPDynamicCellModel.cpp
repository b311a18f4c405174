#include "models/posts/HNPDynamicCellModel.h"

#include "gfx/Font.h"
#include "gfx/TextCut.h"
#include "gfx/TextMeasure.h"
#include "ui/Screen.h"

float HNPDynamicCellModel::cellHeight()
{
    if (cellHeight_ != 0)
        return cellHeight_;
    const double width = ui::Screen::main().size().width;
    // Cut as the row's labels cut them: a huge text measures what a screen could show.
    auto height = [](const std::string& text, double within, double fontSize) {
        return gfx::measureText(gfx::shownForLines(text, 0), gfx::Font::systemFont(fontSize), {within, 0})
            .height;
    };
    float h = 40;
    h += static_cast<float>(height(title, width - 53, 13.3)) + 8;
    cellHeight_ = h;
    if (msg.empty())
        return cellHeight_;
    h += 48;
    const float msgH = static_cast<float>(height(msg, width - 83, 15));
    // Face codes draw narrower than their text, voice tags as a 25-point badge.
    if (msg.find("[f") != std::string::npos)
        h = static_cast<float>(h - 0.45 * msgH);
    if (msg.find("[yy:") != std::string::npos)
        h += 20;
    h += msgH + 8;
    cellHeight_ = h;
    return cellHeight_;
}
