#pragma once

#include "uikit/screens/KRViewController.h"

#include <string>

// The circle channel home: the anonymous, protected and paid-reading kinds. A first version: a titled page
// with what its openers set.
class HNPCircleViewController : public KRViewController {
public:
    const std::string& kind_id() const { return kindId_; }
    void setKind_id(std::string value) { kindId_ = std::move(value); }
    bool isShowLeftMsgBtn() const { return showLeftMsgBtn_; }
    void setShowLeftMsgBtn(bool value) { showLeftMsgBtn_ = value; }
    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel_; }
    void setBuyMoneyPostChannel(bool value) { buyMoneyPostChannel_ = value; }
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel_; }
    void setBuyGiftPostChannel(bool value) { buyGiftPostChannel_ = value; }

    // Pops this page, or closes it when it is the root of what was presented.
    void back();
    void viewDidLoad() override;

private:
    std::string kindId_;
    bool showLeftMsgBtn_ = false;
    bool buyMoneyPostChannel_ = false;
    bool buyGiftPostChannel_ = false;
};
