/*
 * Replaces only the y; x, width and height pass through.
 */
#include "me/tab/ManagementCell.h"

void ManagementCell::setFrame(const ui::Rect& frame)
{
    MyTableViewCell::setFrame({frame.x(), 158, frame.width(), frame.height()});
}
