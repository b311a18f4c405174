#include "wallet/withdraw/SmsCodeCountdown.h"

#include "wallet/withdraw/WithdrawRequests.h"

#include <cmath>

void SmsCodeCountdown::start(ui::Button& button, std::function<void()> over)
{
    button_ = &button;
    over_ = std::move(over);
    align_.invalidate();
    endsAt_ = base::RunLoop::main().now() + smscountdown::kSeconds;
    // The timers are the countdown's: they go with the page that holds it.
    timer_ = base::RunLoop::main().schedule(1, true, [this] { tick(); });
}

void SmsCodeCountdown::tick()
{
    if (std::optional<std::string> title = smscountdown::next(button_->currentTitle())) {
        button_->setTitle(*title);
        return;
    }
    finish();
}

void SmsCodeCountdown::finish()
{
    timer_.invalidate();
    align_.invalidate();
    endsAt_.reset();
    over_();
}

void SmsCodeCountdown::stop()
{
    timer_.invalidate();
    align_.invalidate();
}

void SmsCodeCountdown::resume()
{
    if (!endsAt_ || isCounting())
        return;
    // A hair of slack so a clock landing on a whole second is not read as the second before it.
    constexpr double kSlack = 1e-6;
    const double left = *endsAt_ - base::RunLoop::main().now();
    if (left <= kSlack) {
        finish();
        return;
    }
    const auto shown = static_cast<long long>(std::ceil(left - kSlack));
    button_->setTitle(smscountdown::title(shown));
    // The next tick falls when the seconds left reach a whole number again.
    const double untilTick = left - static_cast<double>(shown - 1);
    if (untilTick >= 1 - kSlack) {
        timer_ = base::RunLoop::main().schedule(1, true, [this] { tick(); });
        return;
    }
    align_ = base::RunLoop::main().schedule(untilTick, false, [this] {
        tick();
        if (endsAt_)
            timer_ = base::RunLoop::main().schedule(1, true, [this] { tick(); });
    });
}
