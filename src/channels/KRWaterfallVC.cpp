/*
 * After the base setup, paints the picture home white and shows its title.
 */
#include "channels/KRWaterfallVC.h"

#include "uikit/FirstScreen.h"
#include "uikit/KRViewController.h"

#include <memory>

void KRWaterfallVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
