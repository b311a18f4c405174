#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The public channel home, made by identifier. A first version: a titled page with what its openers set.
class PindaoIndexViewController : public KRViewController {
public:
    static constexpr const char* kIdentifier = "PindaoIndexViewController";

    const std::string& kind_id() const { return kindId_; }
    void setKind_id(std::string value) { kindId_ = std::move(value); }
    bool isShowLeftMsgBtn() const { return showLeftMsgBtn_; }
    void setShowLeftMsgBtn(bool value) { showLeftMsgBtn_ = value; }

    void viewDidLoad() override;

private:
    std::string kindId_;
    bool showLeftMsgBtn_ = false;
};
