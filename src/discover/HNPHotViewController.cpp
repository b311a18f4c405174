#include "discover/HNPHotViewController.h"

#include "uikit/FirstScreen.h"
#include "uikit/KRViewController.h"

#include <memory>

void HNPHotViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
