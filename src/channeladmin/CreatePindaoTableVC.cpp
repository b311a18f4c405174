/*
 * Shows a white page with its title and leaves the back action to FirstScreen::leave.
 */
#include "channeladmin/CreatePindaoTableVC.h"

#include "uikit/screens/FirstScreen.h"

void CreatePindaoTableVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void CreatePindaoTableVC::back()
{
    FirstScreen::leave(*this);
}
