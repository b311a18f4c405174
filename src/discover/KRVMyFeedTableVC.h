#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// A feed: "me", "friend" or "all". A first version: a titled page with what its openers set.
class KRVMyFeedTableVC : public KRViewController {
public:
    const std::string& anyFeedStr() const { return anyFeedStr_; }
    void setAnyFeedStr(std::string value) { anyFeedStr_ = std::move(value); }

    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

private:
    std::string anyFeedStr_;
};
