/*
 * Runs the base setup, then gives the FM home its white background and title.
 */
#include "channels/MusicListCollectionController.h"

#include "uikit/FirstScreen.h"
#include "uikit/KRViewController.h"

#include <memory>

void MusicListCollectionController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}
