#pragma once

#include "uikit/screens/KRTableViewController.h"

#include <string>

// The me tab. A first version: a titled page with what its openers set.
class MyTableViewController : public KRTableViewController {
public:
    explicit MyTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped)
        : KRTableViewController(style)
    {
    }

    void viewDidLoad() override;
};
