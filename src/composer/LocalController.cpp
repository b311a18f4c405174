/*
 * Gives the page a white background once its view has loaded.
 */
#include "composer/LocalController.h"

void LocalController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
}
