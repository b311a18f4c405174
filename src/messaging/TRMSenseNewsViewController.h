#pragma once

#include "uikit/screens/KRTableViewController.h"

#include <string>

// The message centre, also made by identifier. A first version: a titled page with what its openers set.
class TRMSenseNewsViewController : public KRTableViewController {
public:
    explicit TRMSenseNewsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped)
        : KRTableViewController(style)
    {
    }

    static constexpr const char* kIdentifier = "TRMSenseNewsViewController";

    void viewDidLoad() override;
};
