/*
 * Once the base class has done its setup, paints the tab white and shows its title.
 */
#include "channels/HNPChannelViewController.h"

#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/KRViewController.h"

#include <memory>

void HNPChannelViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
