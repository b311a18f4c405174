#pragma once

#include "uikit/screens/KRTableViewController.h"

#include <string>

// The activity list of the "event" custom tab. A first version: a titled page with what its openers set.
class HotActivityPindaoTableVC2 : public KRTableViewController {
public:
    explicit HotActivityPindaoTableVC2(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : KRTableViewController(style)
    {
    }

    bool isShowLeftMsgBtn() const { return showLeftMsgBtn_; }
    void setShowLeftMsgBtn(bool value) { showLeftMsgBtn_ = value; }

    void viewDidLoad() override;

private:
    bool showLeftMsgBtn_ = false;
};
