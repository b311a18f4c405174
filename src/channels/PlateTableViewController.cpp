/*
 * Paints the page white and shows its title once the base has loaded.
 */
#include "channels/PlateTableViewController.h"

#include "uikit/screens/FirstScreen.h"

void PlateTableViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
