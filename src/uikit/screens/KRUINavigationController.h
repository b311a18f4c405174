#pragma once

#include "uikit/screens/HNPNavigationController.h"

// The same navigation controller, with a page view of its own in the analytics client.
class KRUINavigationController : public HNPNavigationController {
public:
    using HNPNavigationController::HNPNavigationController;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
