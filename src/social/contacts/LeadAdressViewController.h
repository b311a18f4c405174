#pragma once

#include "uikit/screens/KRViewController.h"

#include "ui/Button.h"

#include <memory>

// The address-book guide: it tells what reading the contacts is for and asks the member's consent,
// then the device's permission, before it closes.
class LeadAdressViewController : public KRViewController {
public:
    void viewDidLoad() override;

    // Flips the consent.
    void clickYes();
    // With consent, asks for contacts access; closes the guide in every case.
    void next();

    const std::shared_ptr<ui::Button>& yesBtn() const { return yesBtn_; }
    const std::shared_ptr<ui::Button>& nextBtn() const { return nextBtn_; }

private:
    std::shared_ptr<ui::Button> yesBtn_;
    std::shared_ptr<ui::Button> nextBtn_;
};
