#include "discover/HotActivityPindaoTableVC2.h"

#include "uikit/FirstScreen.h"
#include "uikit/KRViewController.h"

#include <memory>

void HotActivityPindaoTableVC2::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
