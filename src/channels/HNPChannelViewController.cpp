#include "channels/HNPChannelViewController.h"

#include "uikit/FirstScreen.h"
#include "uikit/KRViewController.h"

#include <memory>

void HNPChannelViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
