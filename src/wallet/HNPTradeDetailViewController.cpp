/*
 * Builds a plain white page whose title and way out both come from the shared FirstScreen helpers.
 */
#include "wallet/HNPTradeDetailViewController.h"

#include "uikit/screens/FirstScreen.h"

void HNPTradeDetailViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void HNPTradeDetailViewController::back()
{
    FirstScreen::leave(*this);
}
