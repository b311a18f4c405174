/*
 * Gives the page a white background and its title, and lets FirstScreen handle going back.
 */
#include "channels/NearHotPindaoTableVC.h"

#include "uikit/screens/FirstScreen.h"

void NearHotPindaoTableVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void NearHotPindaoTableVC::back()
{
    FirstScreen::leave(*this);
}
