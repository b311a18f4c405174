/*
 * Prepares the page once its view loads: the base class first, then a white background and the
 * title.
 */
#include "discover/HNPFindViewController.h"

#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/KRViewController.h"

#include <memory>

void HNPFindViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
