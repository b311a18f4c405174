#pragma once

#include "uikit/screens/KRTableViewController.h"

#include <string>

// The discover tab. A first version: a titled page with what its openers set.
class HNPFindViewController : public KRTableViewController {
public:
    explicit HNPFindViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped)
        : KRTableViewController(style)
    {
    }

    void viewDidLoad() override;
};
