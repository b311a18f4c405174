#include "posts/HotNewInteractionTableVC.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"

#include <memory>

void HotNewInteractionTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
