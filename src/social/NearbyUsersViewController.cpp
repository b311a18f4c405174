/*
 * Sets up a white screen and hands both its title and its way out to FirstScreen.
 */
#include "social/NearbyUsersViewController.h"

#include "uikit/screens/FirstScreen.h"

void NearbyUsersViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void NearbyUsersViewController::back()
{
    FirstScreen::leave(*this);
}
