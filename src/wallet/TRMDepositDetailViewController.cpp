/*
 * Builds a plain white withdrawal page that leaves its title and closing to the shared FirstScreen
 * helpers.
 */
#include "wallet/TRMDepositDetailViewController.h"

#include "uikit/screens/FirstScreen.h"

void TRMDepositDetailViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void TRMDepositDetailViewController::back()
{
    FirstScreen::leave(*this);
}
