#pragma once

#include "uikit/screens/KRViewController.h"

#include "ui/AlertView.h"
#include "ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

class Pindao;

// The voice-post composer: two pages side by side, the recording step and the publishing step; only
// the recording step's next button moves to the second. Leaving asks first in both.
class VoiceIsStuckController : public KRViewController,
                               public ui::AlertViewDelegate,
                               public ui::ScrollViewDelegate {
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

    // The step views in page order; the pager holding them.
    const std::vector<std::shared_ptr<ui::View>>& ChailViewArray() const { return chailViewArray_; }
    const std::shared_ptr<ui::ScrollView>& ScrollerView() const { return scrollerView_; }
    static constexpr bool scrollViewCanScroll = false;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // Asks before leaving: what was recorded would be lost.
    void back();
    void clickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

private:
    std::string kindId_;
    std::shared_ptr<Pindao> selectedPindao_;
    bool buyGiftPostChannel_ = false;
    bool buyMoneyPostChannel_ = false;
    std::vector<std::shared_ptr<ui::View>> chailViewArray_;
    std::shared_ptr<ui::ScrollView> scrollerView_;
};
