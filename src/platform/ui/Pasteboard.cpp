#include "ui/Pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::general()
{
    static Pasteboard board;
    return board;
}

void Pasteboard::reset()
{
    general() = Pasteboard();
}

} // namespace ui
