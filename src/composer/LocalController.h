#pragma once

#include "uikit/screens/KRViewController.h"

// The downloaded files grouped by kind. A first version: a titled page with what its openers set.
class LocalController : public KRViewController {
public:
    bool isPush() const { return push_; }
    void setPush(bool value) { push_ = value; }

    void viewDidLoad() override;

private:
    bool push_ = false;
};
