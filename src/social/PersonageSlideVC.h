#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// A member's personal page. A first version: a titled page with the member it shows.
class PersonageSlideVC : public KRViewController {
public:
    explicit PersonageSlideVC(std::string userId)
        : userId_(std::move(userId))
    {
    }
    const std::string& userId() const { return userId_; }

    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

private:
    std::string userId_;
};
