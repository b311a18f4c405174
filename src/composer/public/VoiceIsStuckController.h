#pragma once

#include "uikit/screens/KRViewController.h"

#include "ui/AlertView.h"

#include <memory>
#include <string>

class Pindao;

// The voice-post composer. A first version: a titled page that keeps what its openers set, left only
// after a confirmation.
class VoiceIsStuckController : public KRViewController, public ui::AlertViewDelegate {
public:
    const std::string& kind_id() const { return kindId_; }
    void setKind_id(std::string value) { kindId_ = std::move(value); }
    // The channel chosen by the opener; its id becomes kind_id.
    const std::shared_ptr<Pindao>& selectedPindao() const { return selectedPindao_; }
    void setSelectedPindao(std::shared_ptr<Pindao> pindao);
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel_; }
    void setBuyGiftPostChannel(bool value) { buyGiftPostChannel_ = value; }
    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel_; }
    void setBuyMoneyPostChannel(bool value) { buyMoneyPostChannel_ = value; }

    void viewDidLoad() override;
    // Asks before leaving: what was recorded would be lost.
    void back();
    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

private:
    std::string kindId_;
    std::shared_ptr<Pindao> selectedPindao_;
    bool buyGiftPostChannel_ = false;
    bool buyMoneyPostChannel_ = false;
};
