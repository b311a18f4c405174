#include "discover/HotActivityPindaoTableVC2.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"

#include <memory>

void HotActivityPindaoTableVC2::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
