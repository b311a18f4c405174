#include "discover/HNPFindViewController.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"

#include <memory>

void HNPFindViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
