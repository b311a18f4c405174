#pragma once

#include "uikit/screens/KRTableViewController.h"

#include <string>

// The hot posts. A first version: a titled page with what its openers set.
class HotDotPindaoTableVC : public KRTableViewController {
public:
    explicit HotDotPindaoTableVC(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : KRTableViewController(style)
    {
    }

    void viewDidLoad() override;
};
