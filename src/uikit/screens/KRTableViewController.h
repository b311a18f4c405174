#pragma once

#include "ui/TableViewController.h"

// A list screen whose view is its table, with the page statistics of KRViewController.
class KRTableViewController : public ui::TableViewController {
public:
    using ui::TableViewController::TableViewController;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};
