#pragma once

#include "uikit/screens/KRTableViewController.h"

// The channels tab of the older tab bar. A first version: a titled page with what its openers set.
class PlateTableViewController : public KRTableViewController {
public:
    explicit PlateTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : KRTableViewController(style)
    {
    }

    void viewDidLoad() override;
};
