#pragma once

#include "uikit/screens/KRTableViewController.h"

#include <string>

// The recent picture posts. A first version: a titled page with what its openers set.
class HotPhotoPindaoTableVC : public KRTableViewController {
public:
    explicit HotPhotoPindaoTableVC(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : KRTableViewController(style)
    {
    }

    void viewDidLoad() override;
};
