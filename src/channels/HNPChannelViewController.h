#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The channels tab. A first version: a titled page with what its openers set.
class HNPChannelViewController : public KRViewController {
public:
    void viewDidLoad() override;
};
