/*
 * Shows a white titled page and leaves going back to FirstScreen.
 */
#include "channels/ShequPindaoKindVC.h"

#include "uikit/screens/FirstScreen.h"

void ShequPindaoKindVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void ShequPindaoKindVC::back()
{
    FirstScreen::leave(*this);
}
