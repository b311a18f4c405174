#include "discover/HNPHotViewController.h"

#include "messaging/public/UserNewsPoll.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/KRViewController.h"

#include <memory>

void HNPHotViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
    // The recommend tab is the first screen of the root tab bar: the process's news poll starts here.
    messaging::startUserNewsPollOnce();
}
