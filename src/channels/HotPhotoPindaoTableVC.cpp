#include "channels/HotPhotoPindaoTableVC.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"

#include <memory>

void HotPhotoPindaoTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
