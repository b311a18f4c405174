#pragma once

#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "ui/AlertView.h"

// The browse history: the posts and channels looked at on this device, newest first. A row opens its
// post or channel again; the bar's delete button clears the whole history after asking.
class PVHistoryViewController : public KRTableViewController, public ui::AlertViewDelegate {
public:
    PVHistoryViewController();

    const base::Json& pvList() const { return pvList_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    // Asks before clearing; "清除" clears.
    void removeHistory();
    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

private:
    void setNav();

    base::Json pvList_ = base::Json::array();
};
