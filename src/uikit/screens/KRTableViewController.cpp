/*
 * Repeats the page logging of KRViewController for table screens, which derive from another base
 * and so call its static functions. Since typeid looks at the live object, a subclass is logged
 * under its own name.
 */
#include "uikit/screens/KRTableViewController.h"

#include "uikit/screens/KRViewController.h"

#include <typeinfo>

void KRTableViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    KRViewController::logPageWillAppear(KRViewController::pageNameOf(typeid(*this)));
}

void KRTableViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    KRViewController::logPageDidAppear(KRViewController::pageNameOf(typeid(*this)));
}

void KRTableViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    KRViewController::logPageWillDisappear(KRViewController::pageNameOf(typeid(*this)));
}
