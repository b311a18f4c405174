#pragma once

#include "channeladmin/create/ChannelDivideViews.h"

#include "ui/ViewController.h"

#include <cstdint>
#include <memory>

// A paid-reading kind's revenue division without its buttons; it sends nothing.
class DividedIntoTheEditorController : public ui::ViewController {
public:
    // The kind `falg`: 32 money, 64 points; any other shows nothing.
    explicit DividedIntoTheEditorController(int32_t falg);
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    std::shared_ptr<ChannelDivideMoneyView> DeviMon() const { return money_.lock(); }
    std::shared_ptr<ChannelDivideView> DeviV() const { return points_.lock(); }

private:
    int32_t falg_ = 0;
    std::weak_ptr<ChannelDivideMoneyView> money_;
    std::weak_ptr<ChannelDivideView> points_;
};
