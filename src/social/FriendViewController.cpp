/*
 * Sets up a plain white screen with its title, and leaves display and exit to FirstScreen.
 */
#include "social/FriendViewController.h"

#include "uikit/screens/FirstScreen.h"

void FriendViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void FriendViewController::back()
{
    FirstScreen::leave(*this);
}
