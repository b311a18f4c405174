#include "channels/PindaoIndexViewController.h"

#include "ui/Factories.h"
#include "uikit/FirstScreen.h"
#include "uikit/KRViewController.h"

#include <memory>

void PindaoIndexViewController::registerFactory()
{
    ui::Factories::shared().registerController(
        kIdentifier, [] { return std::make_shared<PindaoIndexViewController>(); });
}

void PindaoIndexViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
