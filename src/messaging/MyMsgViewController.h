#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The private chat with one member. A first version: a titled page with what its openers set.
class MyMsgViewController : public KRViewController {
public:
    const std::string& to_uid() const { return to_uid_; }
    void setTo_uid(std::string value) { to_uid_ = std::move(value); }
    const std::string& to_name() const { return to_name_; }
    void setTo_name(std::string value) { to_name_ = std::move(value); }

    void viewDidLoad() override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

private:
    std::string to_uid_;
    std::string to_name_;
};
