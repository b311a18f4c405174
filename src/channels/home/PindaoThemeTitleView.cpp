/*
 * Keeps the base list's own layout and moves only its x: a 120-point list on a 320-point screen
 * lands at 160 - 60 - 4 = 96.
 */
#include "channels/home/PindaoThemeTitleView.h"

#include "ui/Screen.h"

void PindaoThemeTitleView::show()
{
    PostManagerView::show();
    if (!bgView())
        return;
    ui::Rect frame = bgView()->frame();
    frame.origin.x = ui::Screen::main().bounds().width() / 2 - frame.width() / 2 - 4;
    bgView()->setFrame(frame);
}
