/*
 * On load, runs the table page's own setup, then paints the background white and shows the title.
 */
#include "discover/HotActivityPindaoTableVC2.h"

#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/KRViewController.h"

#include <memory>

void HotActivityPindaoTableVC2::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
