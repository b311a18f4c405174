/*
 * Shows a white titled page and leaves the closing of it to FirstScreen.
 */
#include "discover/KRVMyFeedTableVC.h"

#include "uikit/screens/FirstScreen.h"

void KRVMyFeedTableVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void KRVMyFeedTableVC::back()
{
    FirstScreen::leave(*this);
}
