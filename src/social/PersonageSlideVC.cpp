#include "social/PersonageSlideVC.h"

#include "uikit/screens/FirstScreen.h"

void PersonageSlideVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void PersonageSlideVC::back()
{
    FirstScreen::leave(*this);
}
