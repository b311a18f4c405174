#include "channels/MusicListCollectionController.h"

#include "shell/FirstScreen.h"
#include "shell/KRViewController.h"

#include <memory>

void MusicListCollectionController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
