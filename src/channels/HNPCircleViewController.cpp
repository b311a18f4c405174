#include "channels/HNPCircleViewController.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"
#include "ui/NavigationController.h"

#include <memory>

void HNPCircleViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void HNPCircleViewController::back()
{
    FirstScreen::leave(*this);
}
