#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The detail of one trade. A first version: a titled page with what its openers set.
class HNPTradeDetailViewController : public KRViewController {
public:
    const std::string& order_sn() const { return order_sn_; }
    void setOrder_sn(std::string value) { order_sn_ = std::move(value); }

    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

private:
    std::string order_sn_;
};
