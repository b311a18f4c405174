#pragma once

#include "channeladmin/create/ChannelWizardPages.h"

#include "base/Localized.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

class channelPowerVcDelegate {
public:
    virtual ~channelPowerVcDelegate() = default;
    virtual void selectedChannelPowerWithPm(const std::string& power) = 0;
};

// Who may post in a paid-reading channel, chosen on the wizard's posting-power view; the choice is
// reported whenever the page goes.
class channelPowerVc : public ui::ViewController {
public:
    // The powers as the pages hand them on; shown looked up.
    static constexpr const char* kManagersOnly = wire("仅管理员");
    static constexpr const char* kEverybody = wire("所有用户");
    static constexpr const char* kEitherPower = wire("所有用户/管理员");

    // `powerStr`: the power shown when the page opens; `delegate` hears the choice.
    channelPowerVc(std::weak_ptr<channelPowerVcDelegate> delegate, std::string powerStr);
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void compleBtnClick();

    const std::shared_ptr<ChannelPowerView>& powerV() const { return powerV_; }

private:
    std::weak_ptr<channelPowerVcDelegate> delegate_;
    std::string powerStr_;
    std::shared_ptr<ChannelPowerView> powerV_;
};
