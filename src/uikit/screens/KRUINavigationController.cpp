/*
 * Logs a fixed page name, so subclasses share it. The begin and end calls must use the same text
 * to form a pair.
 */
#include "uikit/screens/KRUINavigationController.h"

#include "kits/Analytics.h"

void KRUINavigationController::viewWillAppear(bool animated)
{
    HNPNavigationController::viewWillAppear(animated);
    kits::Analytics::shared().beginLogPageView("KRUINavigationController");
}

void KRUINavigationController::viewWillDisappear(bool animated)
{
    HNPNavigationController::viewWillDisappear(animated);
    kits::Analytics::shared().endLogPageView("KRUINavigationController");
}
