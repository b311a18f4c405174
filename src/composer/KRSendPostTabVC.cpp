/*
 * On load this screen runs only the base class's step.
 */
#include "composer/KRSendPostTabVC.h"

void KRSendPostTabVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
}
