#pragma once

#include "uikit/screens/KRTableViewController.h"

#include <string>

// The posts with the newest interaction. A first version: a titled page with what its openers set.
class HotNewInteractionTableVC : public KRTableViewController {
public:
    explicit HotNewInteractionTableVC(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : KRTableViewController(style)
    {
    }

    void viewDidLoad() override;
};
