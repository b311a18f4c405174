/*
 * Creates the canvas as a view with the given frame, either directly or through make, which
 * returns it under shared ownership.
 */
#include "composer/DrawPad.h"

DrawPad::DrawPad(ui::Rect frame)
    : ui::View(frame)
{
}

std::shared_ptr<DrawPad> DrawPad::make(ui::Rect frame)
{
    return std::make_shared<DrawPad>(frame);
}

void DrawPad::setLineColor(int) { }
void DrawPad::setlineWidth(int) { }
void DrawPad::revocation() { }
void DrawPad::refrom() { }
void DrawPad::clear() { }
void DrawPad::addPA(ui::Point) { }
void DrawPad::addLA() { }
