#include "channels/PindaoIndexViewController.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"
#include "ui/Factories.h"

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
