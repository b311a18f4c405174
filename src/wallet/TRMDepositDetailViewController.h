#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The detail of one withdrawal. A first version: a titled page with what its openers set.
class TRMDepositDetailViewController : public KRViewController {
public:
    const std::string& withdraw_id() const { return withdraw_id_; }
    void setWithdraw_id(std::string value) { withdraw_id_ = std::move(value); }

    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

private:
    std::string withdraw_id_;
};
