#include "messaging/MyMsgViewController.h"

#include "uikit/screens/FirstScreen.h"

void MyMsgViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void MyMsgViewController::back()
{
    FirstScreen::leave(*this);
}
