#include "channels/HNPChannelViewController.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"

#include <memory>

void HNPChannelViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
