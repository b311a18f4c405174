#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The community's channel list, a page of the community slide container. A first version: a titled page with
// what its openers set.
class ShequPindaoTableVC : public KRViewController {
public:
    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();
};
