#include "me/MyTableViewController.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"

#include <memory>

void MyTableViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
