#include "channels/HotPhotoPindaoTableVC.h"

#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/KRViewController.h"

#include <memory>

void HotPhotoPindaoTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
