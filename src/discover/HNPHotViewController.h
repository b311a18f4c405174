#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The recommend tab. A first version: a titled page with what its openers set.
class HNPHotViewController : public KRViewController {
public:
    void viewDidLoad() override;
};
