/*
 * Reads and changes single parts of a view's frame. Each setter copies the whole frame, changes
 * one part and sets the frame back, so every change goes through setFrame.
 */
#include "uikit/support/AdjustFrame.h"

namespace AdjustFrame {

double x(const ui::View& view)
{
    return view.frame().origin.x;
}
double y(const ui::View& view)
{
    return view.frame().origin.y;
}
double width(const ui::View& view)
{
    return view.frame().size.width;
}
double height(const ui::View& view)
{
    return view.frame().size.height;
}
gfx::Size size(const ui::View& view)
{
    return view.frame().size;
}
gfx::Point origin(const ui::View& view)
{
    return view.frame().origin;
}

void setX(ui::View& view, double x)
{
    gfx::Rect f = view.frame();
    f.origin.x = x;
    view.setFrame(f);
}

void setY(ui::View& view, double y)
{
    gfx::Rect f = view.frame();
    f.origin.y = y;
    view.setFrame(f);
}

// The origin stays, so the right edge moves: at x 10, going from width 50 to 80 moves that edge
// from 60 to 90.
void setWidth(ui::View& view, double width)
{
    gfx::Rect f = view.frame();
    f.size.width = width;
    view.setFrame(f);
}

void setHeight(ui::View& view, double height)
{
    gfx::Rect f = view.frame();
    f.size.height = height;
    view.setFrame(f);
}

void setSize(ui::View& view, gfx::Size size)
{
    gfx::Rect f = view.frame();
    f.size = size;
    view.setFrame(f);
}

void setOrigin(ui::View& view, gfx::Point origin)
{
    gfx::Rect f = view.frame();
    f.origin = origin;
    view.setFrame(f);
}

} // namespace AdjustFrame
