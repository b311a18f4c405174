#pragma once

#include "uikit/screens/KRViewController.h"

#include <memory>
#include <string>

// A member's personal page. A first version: the page titled as a personal page, showing whose it is.
class PersonageSlideVC : public KRViewController {
public:
    explicit PersonageSlideVC(std::string userId)
        : userId_(std::move(userId))
    {
    }
    static std::shared_ptr<PersonageSlideVC> initWithUserId(const std::string& userId)
    {
        return std::make_shared<PersonageSlideVC>(userId);
    }
    const std::string& userId() const { return userId_; }

    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

private:
    std::string userId_;
};
