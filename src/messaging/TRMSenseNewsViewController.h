#pragma once

#include "uikit/screens/KRTableViewController.h"

#include <string>

// The message centre, opened by its route (routes::kMessageCentre). A first version: a titled page with
// what its openers set.
class TRMSenseNewsViewController : public KRTableViewController {
public:
    explicit TRMSenseNewsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped)
        : KRTableViewController(style)
    {
    }

    void viewDidLoad() override;
};
