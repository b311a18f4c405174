#pragma once

#include "uikit/screens/KRViewController.h"
#include "web/routes/ComposerRoutes.h"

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
    // The opener's channel: its id becomes kind_id, unless the opener named an id of its own.
    explicit VoiceIsStuckController(composer::VoicePostParams params = {});

    const std::string& kind_id() const { return kindId_; }
    // The channel chosen by the opener.
    const std::shared_ptr<Pindao>& selectedPindao() const { return selectedPindao_; }
    bool isBuyGiftPostChannel() const { return buyGiftPostChannel_; }
    bool isBuyMoneyPostChannel() const { return buyMoneyPostChannel_; }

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
    const std::shared_ptr<Pindao> selectedPindao_;
    std::string kindId_;
    const bool buyGiftPostChannel_;
    const bool buyMoneyPostChannel_;
    std::vector<std::shared_ptr<ui::View>> chailViewArray_;
    std::shared_ptr<ui::ScrollView> scrollerView_;
};
