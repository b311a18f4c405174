#pragma once

#include "channeladmin/create/ChannelWizardPages.h"

#include "uikit/controls/VLSlider.h"

#include "ui/Button.h"
#include "ui/Label.h"

#include <functional>
#include <memory>

// How the income of a paid-reading channel's posts is divided: the application's share set by a
// slider, the users' share the rest of the page's total. The last page of the paid kinds' wizard, or,
// without its buttons, an editor.
class ChannelDivisionPage : public ChannelSendingPage {
public:
    explicit ChannelDivisionPage(int total);

    static constexpr double kPopDelay = 1.5;
    static constexpr double kStartValue = 20;

    int total() const { return total_; }
    bool IsRedistribution() const { return Redistribution; }
    bool Redistribution = false;
    // Shows or hides the two buttons by Redistribution.
    std::function<void()> shouldHinddButton;

    void updateValue(ui::Slider& slider);
    void preBtnClick() { moveBack(); }
    void creatBtnClick();
    void layoutSubviews() override;

    std::shared_ptr<VLSlider> numSlider;
    std::shared_ptr<ui::Label> AppNumLabel;
    std::shared_ptr<ui::Label> UserNumLabel;
    std::shared_ptr<ui::Button> PreviousBT;
    std::shared_ptr<ui::Button> ReleaseBT;

protected:
    std::shared_ptr<ui::View> numbers_;

private:
    int total_;
    std::shared_ptr<ui::Label> caption_;
    std::shared_ptr<ui::Label> appCaption_;
    std::shared_ptr<ui::Label> userCaption_;
};

// The money kind: 0 to 80 for the application.
class ChannelDivideMoneyView : public ChannelDivisionPage {
public:
    ChannelDivideMoneyView();
    static std::shared_ptr<ChannelDivideMoneyView> make()
    {
        return std::make_shared<ChannelDivideMoneyView>();
    }
    std::shared_ptr<ui::View> vlNumberView() const { return numbers_; }
};

// The points kind: 0 to 100 for the application.
class ChannelDivideView : public ChannelDivisionPage {
public:
    ChannelDivideView();
    static std::shared_ptr<ChannelDivideView> make() { return std::make_shared<ChannelDivideView>(); }
};
