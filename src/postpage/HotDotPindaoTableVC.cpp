/*
 * Once the base table controller has loaded its view, gives the page a white background and its
 * title.
 */
#include "postpage/HotDotPindaoTableVC.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"

#include <memory>

void HotDotPindaoTableVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
