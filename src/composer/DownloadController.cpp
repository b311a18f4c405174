/*
 * Gives the table screen a white background after the base class has loaded it.
 */
#include "composer/DownloadController.h"

void DownloadController::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
}
