/*
 * Sets up a white, titled page and leaves it through the shared FirstScreen helper.
 */
#include "me/AboutViewController.h"

#include "uikit/screens/FirstScreen.h"

void AboutViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void AboutViewController::back()
{
    FirstScreen::leave(*this);
}
