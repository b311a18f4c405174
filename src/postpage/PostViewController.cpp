#include "postpage/PostViewController.h"

#include "ui/NavigationController.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/KRViewController.h"

#include <memory>

void PostViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void PostViewController::hideShareCell()
{
    if (hideShare_)
        shareCellHidden_ = true;
}

void PostViewController::back()
{
    FirstScreen::leave(*this);
}
