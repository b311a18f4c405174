/*
 * Shows a white page with its title, and leaves through FirstScreen.
 */
#include "channels/ShequPindaoTableVC.h"

#include "uikit/screens/FirstScreen.h"

void ShequPindaoTableVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void ShequPindaoTableVC::back()
{
    FirstScreen::leave(*this);
}
