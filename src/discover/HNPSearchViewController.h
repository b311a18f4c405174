#pragma once

#include "uikit/screens/KRTableViewController.h"

// The search of channels and topics. A first version: a titled page.
class HNPSearchViewController : public KRTableViewController {
public:
    HNPSearchViewController();
    void viewDidLoad() override;
};
