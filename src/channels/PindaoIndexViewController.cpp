/*
 * After the base class's setup, gives the public home a white background and shows its title.
 */
#include "channels/PindaoIndexViewController.h"

#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/KRViewController.h"

#include <memory>

void PindaoIndexViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
