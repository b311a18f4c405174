/*
 * Loading runs the base controller's step and adds nothing to it.
 */
#include "composer/composers/KRSendPostTabVC.h"

void KRSendPostTabVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
}
