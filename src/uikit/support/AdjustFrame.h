#pragma once

#include "ui/View.h"

// One component of a view's frame at a time; each setter keeps the other components.
// kept-uncalled: one frame component at a time for any view; each screen uses the few it needs
namespace AdjustFrame {

double x(const ui::View& view);
void setX(ui::View& view, double x);
double y(const ui::View& view);
void setY(ui::View& view, double y);
double width(const ui::View& view);
void setWidth(ui::View& view, double width);
double height(const ui::View& view);
void setHeight(ui::View& view, double height);
gfx::Size size(const ui::View& view);
void setSize(ui::View& view, gfx::Size size);
gfx::Point origin(const ui::View& view);
void setOrigin(ui::View& view, gfx::Point origin);

} // namespace AdjustFrame
