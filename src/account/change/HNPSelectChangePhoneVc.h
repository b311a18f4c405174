/*
 * Declares a page that keeps the phone number itself but merely observes its controls, which live
 * in the view tree that viewDidLoad builds.
 */
#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// The bound phone with its verification state: change it, or verify it where the community asks
// for SMS codes.
class HNPSelectChangePhoneVc : public ui::ViewController {
public:
    explicit HNPSelectChangePhoneVc(std::string phoneNumber);

    const std::string& phoneNumber() const { return phoneNumber_; }

    void viewDidLoad() override;
    // Does nothing when the page is not inside a navigation controller, since the next page is
    // pushed there.
    void changePhoneBtnClick();
    void verityPhoneBtnClick();

    // This and the three accessors below return null until viewDidLoad has built the controls.
    std::shared_ptr<ui::Button> changePhoneNumBtn() const { return changePhoneNumBtn_.lock(); }
    std::shared_ptr<ui::Label> phoneNumberLabel() const { return phoneNumberLabel_.lock(); }
    std::shared_ptr<ui::Label> verityTipLabel() const { return verityTipLabel_.lock(); }
    std::shared_ptr<ui::Button> verityPhoneNumBtn() const { return verityPhoneNumBtn_.lock(); }

private:
    std::string phoneNumber_;
    std::weak_ptr<ui::Button> changePhoneNumBtn_;
    std::weak_ptr<ui::Label> phoneNumberLabel_;
    std::weak_ptr<ui::Label> verityTipLabel_;
    std::weak_ptr<ui::Button> verityPhoneNumBtn_;
};
