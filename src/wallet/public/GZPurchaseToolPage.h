#pragma once

// What the purchase tool asks of the screen that started a trade, beyond its view for the toasts.
// The post page implements it; another screen simply gets no refresh.
class GZPurchaseToolPage {
public:
    virtual ~GZPurchaseToolPage() = default;
    // A bought post loads again, now whole.
    virtual void beginPullDownRefresh() = 0;
    // The rewarders load again after a reward went through.
    virtual void postViewControllerUpdatePrizeUser() = 0;
};
