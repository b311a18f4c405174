/*
 * Prepares the circle page with a white background and its title, and hands the back action over
 * to FirstScreen.
 */
#include "channels/HNPCircleViewController.h"

#include "ui/NavigationController.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/KRViewController.h"

#include <memory>

void HNPCircleViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void HNPCircleViewController::back()
{
    FirstScreen::leave(*this);
}
