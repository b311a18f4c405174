/*
 * Paints the page white and shows its title once the base class has loaded.
 */
#include "channeladmin/KRVOpprovePindaoTableVc.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"

#include <memory>

void KRVOpprovePindaoTableVc::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
