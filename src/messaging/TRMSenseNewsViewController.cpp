#include "messaging/TRMSenseNewsViewController.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"
#include "ui/Factories.h"

#include <memory>

void TRMSenseNewsViewController::registerFactory()
{
    ui::Factories::shared().registerController(
        kIdentifier, [] { return std::make_shared<TRMSenseNewsViewController>(); });
}

void TRMSenseNewsViewController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
