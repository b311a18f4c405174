#include "messaging/MyMsgTableVC.h"

#include "uikit/screens/FirstScreen.h"

void MyMsgTableVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void MyMsgTableVC::back()
{
    FirstScreen::leave(*this);
}
