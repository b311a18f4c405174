#pragma once

#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"

#include <string>

// The search of channels and topics. A first version: a titled page.
class HNPSearchViewController : public KRTableViewController {
public:
    HNPSearchViewController();
    void viewDidLoad() override;

    // The "更多频道" row: every channel result of the search (the records of its "kind_list", not
    // only those shown) goes to the page that lists and pages them, with the text searched.
    void openMoreChannels(const std::string& searchStr, const base::Json& channelRecords);
};
