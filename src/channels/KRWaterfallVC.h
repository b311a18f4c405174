#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The picture channel home. A first version: a titled page with what its openers set.
class KRWaterfallVC : public KRViewController {
public:
    const std::string& pindaoId() const { return pindaoId_; }
    void setPindaoId(std::string value) { pindaoId_ = std::move(value); }
    bool isShowLeftMsgBtn() const { return showLeftMsgBtn_; }
    void setShowLeftMsgBtn(bool value) { showLeftMsgBtn_ = value; }

    void viewDidLoad() override;

private:
    std::string pindaoId_;
    bool showLeftMsgBtn_ = false;
};
