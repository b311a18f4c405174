#include "messaging/TRMSenseNewsViewController.h"

#include "ui/Factories.h"
#include "uikit/FirstScreen.h"
#include "uikit/KRViewController.h"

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
