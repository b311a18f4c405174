#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The about page. A first version: a titled page with what its openers set.
class AboutViewController : public KRViewController {
public:
    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();
};
