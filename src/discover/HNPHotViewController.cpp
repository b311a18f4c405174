#include "discover/HNPHotViewController.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"

#include <memory>

void HNPHotViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
